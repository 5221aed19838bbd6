#pragma once
// The program's stamps placed on a page and rebuilt, through the object model. Each change is
// one undo step; a failure leaves the document as it was.

#include <cstddef>
#include <string_view>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

class Document;

namespace pdf {
struct AnnotationEdit;
}  // namespace pdf

namespace inserts {

// A stamp of the trimmed label in `box` (page space); nothing for a blank label. "La zone du
// tampon est trop petite." when a side is under 4 points. Upright as the page is displayed.
pdf::Status add_stamp(Document& document, std::size_t page, const pdf::Rect& box, std::string_view label,
                      pdf::Rgb colour, float font_size);
// Rebuilds the program's stamp at `annotation` with the changes (outer box, colour, label,
// opacity, angle; a stroke width is ignored), keeping its object number and /Annots place.
// Include annotations/rotation.h for AnnotationEdit.
pdf::Status update_stamp(Document& document, std::size_t page, std::size_t annotation,
                         const pdf::AnnotationEdit& edit);

}  // namespace inserts
