#pragma once
// The program's stamps placed on a page through the object model, one undo step; a failure leaves
// the document as it was. Moving, turning or restyling one rebuilds it in the annotations module
// (annotations/stamp_rebuild.h).

#include <cstddef>
#include <string_view>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

class Document;

namespace inserts {

// A stamp of the trimmed label in `box` (page space); nothing for a blank label. "La zone du
// tampon est trop petite." when a side is under 4 points. Upright as the page is displayed.
pdf::Status add_stamp(Document& document, std::size_t page, const pdf::Rect& box, std::string_view label,
                      pdf::Rgb colour, float font_size);

}  // namespace inserts
