#pragma once
// Where an element placed by a click lands: wholly on its page.

#include "pdf/document.h"

namespace pdf {

// The page's box in its own PDF coordinates (before its /Rotate).
Rect page_box(const PageGeometry& geometry);

// `box` moved the least way that puts it wholly inside `page`; a box wider or taller than the page
// is first scaled down about its centre, its proportions kept, to fit. Side lengths of 0 and boxes
// already inside come back unchanged.
Rect kept_inside(const Rect& box, const Rect& page);

}  // namespace pdf
