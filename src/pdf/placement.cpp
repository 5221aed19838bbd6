/*
 * Takes a page's box from its geometry and brings another box inside it: the box is shrunk about
 * its centre when it is too large, then slid in from whichever edge it crosses.
 */
#include "pdf/placement.h"

#include <algorithm>

namespace pdf {

Rect page_box(const PageGeometry& geometry) {
    return {geometry.origin_x, geometry.origin_y, geometry.origin_x + geometry.width,
            geometry.origin_y + geometry.height};
}

Rect kept_inside(const Rect& box, const Rect& page) {
    const float room_x = page.right - page.left;
    const float room_y = page.top - page.bottom;
    if (!(room_x > 0 && room_y > 0)) return box;
    Rect b = box;
    const float width = b.right - b.left;
    const float height = b.top - b.bottom;
    // The leading 1 rules out enlarging. A 200 by 50 box on a 100 by 100 page gets min(1, 0.5, 1)
    // = 0.5 and becomes 100 by 25.
    const float scale = std::min({1.0f, width > room_x ? room_x / width : 1.0f, height > room_y ? room_y / height : 1.0f});
    if (scale < 1.0f) {
        const float cx = (b.left + b.right) / 2;
        const float cy = (b.bottom + b.top) / 2;
        b = {cx - width * scale / 2, cy - height * scale / 2, cx + width * scale / 2, cy + height * scale / 2};
    }
    const float w = std::min(b.right - b.left, room_x);
    const float h = std::min(b.top - b.bottom, room_y);
    const float left = std::clamp(b.left, page.left, page.right - w);
    const float bottom = std::clamp(b.bottom, page.bottom, page.top - h);
    if (left == b.left && bottom == b.bottom) return b;
    return {left, bottom, left + w, bottom + h};
}

}  // namespace pdf
