#pragma once
// Moving, turning and changing an existing annotation, one undo step each. The program's own
// stamps, shapes, text boxes and formulas are rebuilt by their kind's updater (a formula is
// typeset again, which is why these live above the annotations and inserts modules); other
// annotations are patched in place, and a change that would write what is already there adds no
// step.

#include <cstddef>
#include <optional>
#include <string>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

class Document;

namespace pdf {
struct AnnotationUpdate;
}  // namespace pdf

namespace objects {

// A new rectangle (any corner order) and/or colour and/or contents.
pdf::Status move_annotation(Document& document, std::size_t page, std::size_t index, std::optional<pdf::Rect> rect,
                            std::optional<pdf::Rgb> color, std::optional<std::string> contents);
// Turns a program-made annotation to an absolute angle in degrees; any other is refused.
pdf::Status rotate_annotation(Document& document, std::size_t page, std::size_t index, float degrees);
// A change of the properties panel: style, text-box settings, fill, colour and contents as one
// undo step; a failure of any part leaves the document, its history and its saved state as before.
// Include annotations/annotation_types.h for AnnotationUpdate.
pdf::Status update_annotation(Document& document, pdf::AnnotationUpdate update);

}  // namespace objects
