#pragma once
// Text markups and notes added to a page through the engine, one undo step each. Annotations are
// addressed by page and by their position in the page's /Annots, which is also the engine's
// annotation index; adding operations append, so the new annotation is the page's last.

#include <cstddef>
#include <string>
#include <vector>

#include "annotations/markup_kind.h"
#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

class Document;

namespace annotations {

// One text-markup annotation over the line rectangles (bounds when none is usable), one undo step.
pdf::Status add_markup(Document& document, std::size_t page, pdf::MarkupKind kind, const std::vector<pdf::Rect>& lines,
                       const pdf::Rect& bounds, const pdf::Rgb& colour, const std::string& contents);
// A note; true when it was added, false for a blank text (nothing done, no undo step).
pdf::Result<bool> add_note(Document& document, std::size_t page, const pdf::Rect& rect, const std::string& contents,
                           const pdf::Rgb& colour);

}  // namespace annotations
