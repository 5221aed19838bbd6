#pragma once
// One of the program's stamps rebuilt through the object model with a new box, colour, label,
// opacity or angle, one undo step.

#include <cstddef>

#include "pdf/app_error.h"

class Document;

namespace pdf {
struct AnnotationEdit;
}  // namespace pdf

namespace annotations {

// Rebuilds the program's stamp at `annotation` with the changes (outer box, colour, label,
// opacity, angle; a stroke width is ignored), keeping its object number and /Annots place.
// Include annotations/rotation.h for AnnotationEdit.
pdf::Status update_stamp(Document& document, std::size_t page, std::size_t annotation,
                         const pdf::AnnotationEdit& edit);

}  // namespace annotations
