#pragma once
// The program's text boxes: added from styled text and rebuilt when changed, one undo step each.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pdf/app_error.h"
#include "text/rich_text.h"

class Document;

namespace pdf {
struct AnnotationEdit;
}  // namespace pdf

namespace annotations {

// A text box of the styled text hanging from (x, top) (page space), its width raised to at least
// 20 points, with `opacity` (the window's opacity for new shapes, clamped to 0.05 … 1); its height
// follows from the text. With `turn` (degrees, anticlockwise: a page's rotation, so that the text
// reads upright on the turned page) the box is turned about that corner, which stays the
// upper-left one as the text reads. False (nothing done, no undo step) when every span is blank.
pdf::Result<bool> add_text_box(Document& document, std::size_t page, float x, float top, float width,
                               const std::vector<pdf::StyledSpan>& spans, pdf::TextAlign alignment, float opacity,
                               float turn = 0);
// Rebuilds a program-made text box with the changes and, when given, a font size and an
// alignment (0 left, 1 centre, 2 right), in one style; a plain move keeps its appearance.
// Values are not checked beyond being finite: callers limit them. "Ce n'est pas un texte
// libre." for any other annotation.
pdf::Status update_text_box(Document& document, std::size_t page, std::size_t index, const pdf::AnnotationEdit& edit,
                            std::optional<std::pair<float, std::uint8_t>> settings);

}  // namespace annotations
