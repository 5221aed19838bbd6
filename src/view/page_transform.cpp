/*
 * Converts between PDF points, whose y axis points up from the page box's corner, and screen
 * points, whose y axis points down, for the four page rotations. The rest works on screen
 * rectangles alone: finding the handle under the pointer, resizing a frame by it, placing the
 * rotation handle and measuring angles. Results depend only on the arguments and, for the page
 * mapping, on the geometry, origin and zoom given at construction. Angles are in degrees,
 * counter-clockwise as seen on screen.
 */
#include "view/page_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

namespace {

constexpr float kHandleReach = 7.0f;
constexpr float kMinSide = 8.0f;
constexpr float kRotationHandleDistance = 26.0f;
constexpr float kRotationHandleMinTop = 8.0f;
constexpr float kDegreesPerRadian = 57.29578f;

// A span of `size` on one axis of [lo, hi]: dragging the far edge (1) keeps the near one, dragging
// the near edge (−1) keeps the far one, a middle handle (0) keeps the centre.
std::pair<float, float> place(float lo, float hi, float size, std::int8_t dragged) {
    if (dragged == 1) return {lo, lo + size};
    if (dragged == -1) return {hi - size, hi};
    const float centre = (lo + hi) * 0.5f;
    return {centre - size * 0.5f, centre + size * 0.5f};
}

}  // namespace

// `w` and `h` are the sides of the unturned page. On a 600 × 800 page at zoom 2, the point (100,
// 200) lands 200 right of and 1200 below the origin; with rotation 90 it lands 400 right and 200
// below.
ViewPoint PageTransform::to_screen(float x, float y) const {
    const float u = x - g_.origin_x;
    const float v = y - g_.origin_y;
    const float w = g_.width;
    const float h = g_.height;
    ViewPoint offset;
    switch (g_.rotation) {
        case 90: offset = {v, u}; break;
        case 180: offset = {w - u, v}; break;
        case 270: offset = {h - v, w - u}; break;
        default: offset = {u, h - v}; break;
    }
    return {origin_.x + z_ * offset.x, origin_.y + z_ * offset.y};
}

ViewRect PageTransform::to_screen(const pdf::Rect& rect) const {
    const ViewPoint a = to_screen(rect.left, rect.bottom);
    const ViewPoint b = to_screen(rect.right, rect.top);
    // The y flip and the rotation change which corner comes out on the left or on top, so the
    // edges are sorted again.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Undoes `to_screen` case by case, so a change to one switch needs the matching change in the
// other. The zoom must not be zero.
ViewPoint PageTransform::to_page(ViewPoint screen) const {
    const float p = (screen.x - origin_.x) / z_;
    const float q = (screen.y - origin_.y) / z_;
    const float bx = g_.origin_x;
    const float by = g_.origin_y;
    switch (g_.rotation) {
        case 90: return {bx + q, by + p};
        case 180: return {bx + g_.width - p, by + q};
        case 270: return {bx + g_.width - q, by + g_.height - p};
        default: return {bx + p, by + g_.height - q};
    }
}

ViewPoint handle_point(const ViewRect& rect, Handle handle) {
    const float x = handle.dx < 0 ? rect.x0 : handle.dx > 0 ? rect.x1 : rect.centre_x();
    const float y = handle.dy < 0 ? rect.y0 : handle.dy > 0 ? rect.y1 : rect.centre_y();
    return {x, y};
}

std::optional<Handle> handle_at(const ViewRect& rect, ViewPoint point) {
    // On a small frame the reaches overlap and the order decides: on one 8 points wide, a press
    // exactly on the top middle handle gives the top left corner, only 4 points away.
    for (Handle handle : kHandles) {
        const ViewPoint at = handle_point(rect, handle);
        if (std::hypot(at.x - point.x, at.y - point.y) <= kHandleReach) return handle;
    }
    return std::nullopt;
}

ViewRect resize_by_handle(const ViewRect& rect, Handle handle, ViewPoint delta, bool keep_proportions) {
    ViewRect free = rect;
    // Each moved edge is held against the opposite one, so a drag past it stops at the minimum
    // side instead of turning the rectangle over.
    if (handle.dx == 1) free.x1 = std::max(rect.x1 + delta.x, rect.x0 + kMinSide);
    if (handle.dx == -1) free.x0 = std::min(rect.x0 + delta.x, rect.x1 - kMinSide);
    if (handle.dy == 1) free.y1 = std::max(rect.y1 + delta.y, rect.y0 + kMinSide);
    if (handle.dy == -1) free.y0 = std::min(rect.y0 + delta.y, rect.y1 - kMinSide);

    const float w0 = rect.width();
    const float h0 = rect.height();
    // A side under one point gives no usable proportion to divide by, so such a rectangle resizes
    // freely.
    if (!keep_proportions || w0 < 1.0f || h0 < 1.0f) return free;

    const float nw = free.width();
    const float nh = free.height();
    const float k = w0 / h0;
    float w = 0;
    float h = 0;
    if (handle.dx != 0 && handle.dy != 0) {
        // The larger ratio leads: 100 × 50 dragged at a corner to 150 × 60 gives ratios 1.5 and
        // 1.2, hence 150 × 75.
        const float s = std::max(nw / w0, nh / h0);
        w = w0 * s;
        h = h0 * s;
    } else if (handle.dy == 0) {
        w = nw;
        h = nw / k;
    } else {
        w = nh * k;
        h = nh;
    }
    // The derived side can fall under the minimum, so both grow together: 100 × 20 narrowed to 20
    // gives 20 × 4, then 40 × 8.
    const float grow = std::max({1.0f, kMinSide / w, kMinSide / h});
    w *= grow;
    h *= grow;

    // Placed from the original rectangle, because the edges in `free` no longer match the
    // corrected size.
    const auto [x0, x1] = place(rect.x0, rect.x1, w, handle.dx);
    const auto [y0, y1] = place(rect.y0, rect.y1, h, handle.dy);
    return {x0, y0, x1, y1};
}

ViewPoint rotation_handle_centre(const ViewRect& frame, float page_top) {
    const float above = frame.y0 - kRotationHandleDistance;
    // With the page top at 0, a frame starting at 30 would put the handle at 4, so it goes below;
    // one starting at 34 puts it at 8 and keeps it above.
    if (above < page_top + kRotationHandleMinTop) return {frame.centre_x(), frame.y1 + kRotationHandleDistance};
    return {frame.centre_x(), above};
}

float pointer_angle(ViewPoint centre, ViewPoint point) {
    // The y difference is negated because screen y grows downwards: a point straight above the
    // centre gives 90.
    return std::atan2(-(point.y - centre.y), point.x - centre.x) * kDegreesPerRadian;
}

float fold_angle(float degrees) {
    // The remainder keeps its sign and stays within one turn, so a single correction is enough:
    // 270 becomes −90, and −180 becomes 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return std::abs(a) < 0.05f ? 0.0f : a;
}

float gesture_angle(float start_rotation, float start_pointer_angle, ViewPoint centre, ViewPoint pointer, bool snap) {
    // The pointer angle jumps by 360 where it crosses ±180, and the final fold removes the jump:
    // from 170 to −170 with a start of 10 gives −330, then 30.
    float a = start_rotation + (pointer_angle(centre, pointer) - start_pointer_angle);
    // Snaps the resulting angle, not the turn: a start of 7 turned by 10 gives 15.
    if (snap) a = 15.0f * std::round(a / 15.0f);
    return fold_angle(a);
}

// Turns in the same sense as `pointer_angle`: by 90 degrees, a point right of the centre moves
// straight above it.
ViewPoint turn_about(ViewPoint point, ViewPoint centre, float degrees) {
    const float t = degrees / kDegreesPerRadian;
    const float c = std::cos(t);
    const float s = std::sin(t);
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Screen y grows downwards: a counter-clockwise turn on screen is clockwise in these axes.
    return {centre.x + dx * c + dy * s, centre.y - dx * s + dy * c};
}

}  // namespace app
