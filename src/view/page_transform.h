#pragma once
// Mapping between a page's PDF points and the screen, and the geometry of the selection frames the
// canvas draws and grabs: the eight resize handles, the rotation handle, resizing by a handle and
// the angle of a rotation gesture.

#include <array>
#include <cstdint>
#include <optional>

#include "pdf/document.h"
#include "pdf/page_elements.h"
#include "view/page_view_state.h"

namespace app {

// A page as laid out on screen: its geometry, its top-left corner and the zoom.
class PageTransform {
public:
    PageTransform(const pdf::PageGeometry& geometry, ViewPoint origin, float zoom)
        : g_(geometry), origin_(origin), z_(zoom) {}

    ViewPoint to_screen(float x, float y) const;
    // The smallest screen rectangle holding the two mapped corners.
    ViewRect to_screen(const pdf::Rect& rect) const;
    // The page point under a screen point.
    ViewPoint to_page(ViewPoint screen) const;
    float zoom() const { return z_; }

private:
    pdf::PageGeometry g_;
    ViewPoint origin_;
    float z_;
};

// A resize handle as (dx, dy): −1 left/top, 0 middle, 1 right/bottom (screen sense).
struct Handle {
    std::int8_t dx = 0;
    std::int8_t dy = 0;
    bool operator==(const Handle&) const = default;
};

// The eight handles in the order they are tested: corners and edge middles, top row first.
inline constexpr std::array<Handle, 8> kHandles = {{
    {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1},
}};

// Where a handle sits on a screen rectangle.
ViewPoint handle_point(const ViewRect& rect, Handle handle);
// The first handle whose point lies within 7 points of `point`.
std::optional<Handle> handle_at(const ViewRect& rect, ViewPoint point);
// The rectangle after dragging `handle` by `delta`; no side shrinks below 8 points. Keeping the
// proportions, the size follows the dragged edge (or the larger change at a corner) and the
// opposite edge, or the middle line, stays.
ViewRect resize_by_handle(const ViewRect& rect, Handle handle, ViewPoint delta, bool keep_proportions);

// The centre of the rotation handle of a selection frame: 26 points above the frame's top edge,
// or below its bottom edge when that would come within 8 points of the page's top edge.
ViewPoint rotation_handle_centre(const ViewRect& frame, float page_top);

// The angle in degrees of `point` about `centre`, counter-clockwise as seen on screen.
float pointer_angle(ViewPoint centre, ViewPoint point);
// An angle folded into (−180, 180], with magnitudes below 0.05 taken as 0.
float fold_angle(float degrees);
// The angle a rotation gesture reached: the element's angle at the press turned by the pointer's
// turn about the centre; with `snap` rounded to 15 degrees.
float gesture_angle(float start_rotation, float start_pointer_angle, ViewPoint centre, ViewPoint pointer, bool snap);

// `point` turned about `centre` by `degrees`, counter-clockwise as seen on screen.
ViewPoint turn_about(ViewPoint point, ViewPoint centre, float degrees);

}  // namespace app
