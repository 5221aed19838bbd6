#pragma once
// A page turned by /Rotate as the user sees it: an unturned frame of the displayed size whose
// origin is the displayed lower-left corner. New text on a turned page is laid out in that frame,
// where it reads upright, and written into the page through upright_to_page.

#include "pdf/document.h"
#include "pdf/matrix.h"
#include "pdf/page_elements.h"
#include "view/page_view_state.h"

namespace app {

// The frame's geometry: the displayed width and height, no rotation, origin (0, 0).
pdf::PageGeometry upright_geometry(const pdf::PageGeometry& page);

// From frame points to page points: a turn by the page's rotation (anticlockwise in page space,
// which the display's clockwise turn takes back) and a shift.
pdf::Matrix upright_to_page(const pdf::PageGeometry& page);

// A page point in the frame, and back.
ViewPoint page_to_upright(const pdf::PageGeometry& page, ViewPoint point);
ViewPoint upright_to_page(const pdf::PageGeometry& page, ViewPoint point);

// The frame's rectangle holding a page rectangle.
pdf::Rect page_to_upright(const pdf::PageGeometry& page, const pdf::Rect& rect);

// A frame point through the frame's matrix (upright_to_page of the page).
ViewPoint upright_to_page(const pdf::Matrix& placement, ViewPoint point);
// How many quarter turns anticlockwise the frame's matrix makes: 0 … 3.
int quarter_turns_of(const pdf::Matrix& placement);

}  // namespace app
