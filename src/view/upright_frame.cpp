/*
 * Converts points and rectangles between a turned page's own coordinates and an unturned frame of
 * its displayed size. The page's rotation, size and origin give one matrix; points go through it
 * towards the page and through its inverse towards the frame.
 */
#include "view/upright_frame.h"

#include <algorithm>

#include "annotations/plane_geometry.h"

namespace app {

pdf::PageGeometry upright_geometry(const pdf::PageGeometry& page) {
    pdf::PageGeometry frame;
    frame.width = frame.display_width = page.display_width;
    frame.height = frame.display_height = page.display_height;
    return frame;
}

pdf::Matrix upright_to_page(const pdf::PageGeometry& page) {
    const double x = page.origin_x, y = page.origin_y, w = page.width, h = page.height;
    switch (page.rotation) {
        // With w = 200, h = 300 and origin (0, 0), the frame is 300 wide and its corner (300, 0)
        // lands on the page point (200, 300).
        case 90: return {0, 1, -1, 0, x + w, y};
        case 180: return {-1, 0, 0, -1, x + w, y + h};
        case 270: return {0, -1, 1, 0, x, y + h};
        default: return {1, 0, 0, 1, x, y};
    }
}

namespace {

ViewPoint mapped(const pdf::Matrix& m, ViewPoint point) {
    const geometry::Point p = geometry::apply(m, {point.x, point.y});
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

ViewPoint upright_to_page(const pdf::PageGeometry& page, ViewPoint point) { return upright_to_page(upright_to_page(page), point); }

ViewPoint upright_to_page(const pdf::Matrix& placement, ViewPoint point) { return mapped(placement, point); }

int quarter_turns_of(const pdf::Matrix& placement) {
    // `a` and `b` are enough to tell the four turns apart; the 0.5 leaves room for rounding around
    // 0, 1 and -1.
    if (placement.b > 0.5) return 1;
    if (placement.a < -0.5) return 2;
    if (placement.b < -0.5) return 3;
    return 0;
}

ViewPoint page_to_upright(const pdf::PageGeometry& page, ViewPoint point) {
    // The matrix is a quarter turn and a shift: its inverse always exists.
    return mapped(*pdf::inverse(upright_to_page(page)), point);
}

pdf::Rect page_to_upright(const pdf::PageGeometry& page, const pdf::Rect& rect) {
    const ViewPoint a = page_to_upright(page, ViewPoint{rect.left, rect.bottom});
    const ViewPoint b = page_to_upright(page, ViewPoint{rect.right, rect.top});
    // A turn can swap which corner is lower or further left, so the edges are sorted again.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace app
