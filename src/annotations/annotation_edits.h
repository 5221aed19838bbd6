#pragma once
// Changing an existing annotation, one undo step each. The program's own stamps, shapes, text
// boxes and formulas are rebuilt by their kind's updater; other annotations are patched in
// place, and a change that would write what is already there adds no step.

#include <cstddef>
#include <optional>
#include <string>

#include "annotations/annotation_types.h"
#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

class Document;

namespace annotations {

// A new rectangle (any corner order) and/or colour and/or contents.
pdf::Status move_annotation(Document& document, std::size_t page, std::size_t index, std::optional<pdf::Rect> rect,
                            std::optional<pdf::Rgb> color, std::optional<std::string> contents);
// Stroke width (clamped to 0 … 50) and/or opacity (0.05 … 1); a formula keeps its own.
pdf::Status set_annotation_style(Document& document, std::size_t page, std::size_t index, std::optional<float> width,
                                 std::optional<float> opacity);
// Turns a program-made annotation to an absolute angle in degrees; any other is refused.
pdf::Status rotate_annotation(Document& document, std::size_t page, std::size_t index, float degrees);
// A change of the properties panel: style, text-box settings, fill, colour and contents as one
// undo step; a failure of any part leaves the document, its history and its saved state as before.
pdf::Status update_annotation(Document& document, pdf::AnnotationUpdate update);

}  // namespace annotations
