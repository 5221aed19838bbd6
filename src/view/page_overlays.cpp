/*
 * Builds the list of shapes that lie over one page, in screen coordinates, and picks a pointer
 * cursor to go with them. One OverlayBuilder serves one call: it reads the input, converts page
 * rectangles through PageTransform and appends to out_. The order of the calls in build() is the
 * painting order, so later shapes cover earlier ones, and a later cursor replaces an earlier one.
 * selections() must run before handles(), since it leaves in handles_ the frame and the kinds of
 * handle to draw.
 */
#include "view/page_overlays.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>


namespace app {

namespace {

constexpr Colour kFieldOutline{37, 99, 235, 255};
// The fills laid over the page have a low alpha so that its content shows through; the strokes are
// opaque.
constexpr Colour kTextSelection{37, 99, 235, 80};
constexpr Colour kCurrentHitFill{249, 115, 22, 90};
constexpr Colour kCurrentHitStroke{234, 88, 12, 255};
constexpr Colour kHitFill{250, 204, 21, 55};
constexpr Colour kHitStroke{202, 138, 4, 255};
constexpr Colour kRedactionFill{220, 38, 38, 60};
constexpr Colour kRedactionStroke{220, 38, 38, 255};
constexpr Colour kRubberBandFill{14, 165, 233, 40};
constexpr Colour kWhite{255, 255, 255, 255};

constexpr float kFrameGrowth = 2.0f;
constexpr float kRotationHandleRadius = 6.0f;
// Larger than the painted radius, so the pointer catches the handle up to 3 points outside its
// circle.
constexpr float kRotationHandleReach = 9.0f;
constexpr float kHandleSide = 8.0f;
constexpr float kLabelSize = 13.0f;

Colour colour_of(const pdf::Rgba& c) { return {c.r, c.g, c.b, c.a}; }

// The selection frame of a selected element: its screen rectangle grown by 2 points.
RectShape selection_frame(const ViewRect& rect) {
    return {rect.grown(kFrameGrowth), 2.0f, std::nullopt, kAccent, 2.0f, StrokeSide::Outer};
}

// Which handles the last qualifying selection frame gets.
struct HandleSet {
    // Already grown by kFrameGrowth, so the handles sit on the frame drawn around the element and
    // not on the element's own edge.
    ViewRect frame;
    bool resize = false;
    bool rotate = false;
};

std::string angle_text(float degrees) { return fmt::format("{:.0f}°", degrees); }

// Texture coordinates of a screen rectangle inside the page rectangle.
std::array<ViewPoint, 4> uv_within(const ViewRect& part, const ViewRect& page) {
    // The floor avoids a division by zero on a collapsed page. On a page from 100 to 500, a part
    // from 200 to 300 gives u from 0.25 to 0.5. An element that sticks out of the page gives
    // values below 0 or above 1.
    const float w = std::max(page.width(), 1e-3f);
    const float h = std::max(page.height(), 1e-3f);
    const float u0 = (part.x0 - page.x0) / w;
    const float v0 = (part.y0 - page.y0) / h;
    const float u1 = (part.x1 - page.x0) / w;
    const float v1 = (part.y1 - page.y0) / h;
    return {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
}

// Clockwise on screen from the top left, the same order as uv_within, so that each corner meets
// its texture point. key_nudge also relies on entry 1 being the top right.
std::array<ViewPoint, 4> corners_of(const ViewRect& r) {
    return {{{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}};
}

PointerCursor resize_cursor(Handle handle) {
    if (handle.dx == 0) return PointerCursor::ResizeVertical;
    if (handle.dy == 0) return PointerCursor::ResizeHorizontal;
    // Equal signs, as in (1, 1), lie on the diagonal from top left to bottom right; opposite ones
    // lie on the other.
    return handle.dx == handle.dy ? PointerCursor::ResizeTopLeftBottomRight : PointerCursor::ResizeTopRightBottomLeft;
}

class OverlayBuilder {
public:
    explicit OverlayBuilder(const OverlayInput& in)
        : in_(in), t_(in.slot.geometry, {in.page.x0, in.page.y0}, in.zoom) {}

    PageOverlay build() {
        // Only the passive marks and the redaction zones depend on `visible`. Selections, a key
        // nudge and a running gesture are drawn without it.
        if (in_.visible) {
            field_outlines();
            text_selection();
            search_hits();
        }
        selections();
        handles();
        if (in_.visible) redaction_zones();
        key_nudge();
        gesture_preview();
        // The result is moved out, so build() can be used once per builder.
        return std::move(out_);
    }

private:
    std::uint64_t page() const { return in_.slot.page; }
    bool current(std::uint64_t page, std::uint64_t generation) const {
        // A selection made under another generation of the document is not drawn, since its
        // rectangle may no longer match the content.
        return page == this->page() && generation == in_.doc.generation();
    }
    void add(Shape shape) { out_.shapes.push_back(std::move(shape)); }

    void field_outlines() {
        if (!in_.tools.field_outlines) return;
        for (const AnnotationMark& mark : in_.annotations) {
            if (mark.form_field) add(RectShape{t_.to_screen(mark.rect), 2.0f, std::nullopt, kFieldOutline, 1.0f, StrokeSide::Inner});
        }
    }

    void text_selection() {
        const auto& selection = in_.view.text_selection;
        if (!selection || selection->page != page()) return;
        for (const pdf::Rect& box : selection->boxes) add(RectShape{t_.to_screen(box), 0, kTextSelection, std::nullopt, 0});
    }

    void search_hits() {
        const auto& hits = in_.view.search_results;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if (hits[i].page != page()) continue;
            // The shown result is an index into the whole list, so i counts the hits of other
            // pages too.
            const bool is_current = in_.view.shown_search_result == i;
            add(RectShape{t_.to_screen(hits[i].rect), 1.0f, is_current ? kCurrentHitFill : kHitFill,
                          is_current ? kCurrentHitStroke : kHitStroke, is_current ? 1.5f : 1.0f, StrokeSide::Inner});
        }
    }

    void selections() {
        const bool selecting = in_.tools.tool == Tool::Selection;
        if (const auto& image = in_.work.selected_image; image && current(image->page, image->generation)) {
            const ViewRect r = t_.to_screen(image->rect);
            add(selection_frame(r));
            // There is one slot for handles: when several selections apply, each gets its frame,
            // but a later assignment here replaces the earlier one.
            if (selecting) handles_ = HandleSet{r.grown(kFrameGrowth), true, true};
        }
        if (const auto& block = in_.work.selected_text_block; block && current(block->page, block->generation)) {
            const ViewRect r = t_.to_screen(block->bounds);
            add(selection_frame(r));
            // A text block can be turned but not resized.
            if (selecting) handles_ = HandleSet{r.grown(kFrameGrowth), false, true};
        }
        if (const auto& group = in_.work.object_selection; group && current(group->page, group->generation)) {
            for (const pdf::Rect& member : group->rects) {
                // Thin outlines mark the members; the thicker frame around the group's bounds
                // carries the handles.
                add(RectShape{t_.to_screen(member), 0, std::nullopt, kAccent, 1.0f, StrokeSide::Outer});
            }
            const ViewRect r = t_.to_screen(group->bounds);
            add(selection_frame(r));
            if (selecting) handles_ = HandleSet{r.grown(kFrameGrowth), true, true};
        }
        if (const auto& selected = in_.view.selected_annotation; selected && selected->page == page()) {
            for (const AnnotationMark& mark : in_.annotations) {
                if (mark.index != selected->index) continue;
                const ViewRect r = t_.to_screen(mark.rect);
                add(selection_frame(r));
                // Form fields and other kinds keep the bare frame. Turning further depends on
                // mark.editable, so a Square that is not editable shows resize handles only.
                if (selecting && !mark.form_field && annotation_has_handles(mark.kind)) {
                    handles_ = HandleSet{r.grown(kFrameGrowth), true, mark.editable};
                }
                break;
            }
        }
    }

    void handles() {
        if (!handles_) return;
        // A dragged gesture hides the handles whichever page it runs on, and leaves the cursor to
        // its own preview.
        if (const auto* gesture = std::get_if<Gesture>(&in_.work.interaction); gesture && gesture->dragged) return;
        const ViewRect& frame = handles_->frame;
        if (handles_->rotate) {
            const ViewPoint centre = rotation_handle_centre(frame, in_.page.y0);
            // The handle may stand above or below the frame, and its stem starts at the edge
            // facing it. For a frame from 100 to 200, a centre at 80 gives 100 and a centre at 220
            // gives 200.
            const float edge = centre.y < frame.y0 ? frame.y0 : frame.y1;
            add(PolylineShape{{{frame.centre_x(), edge}, centre}, false, kAccent, 1.5f});
            add(CircleShape{centre, kRotationHandleRadius, kWhite, kAccent, 1.5f});
            if (in_.pointer && std::hypot(in_.pointer->x - centre.x, in_.pointer->y - centre.y) <= kRotationHandleReach) {
                out_.cursor = PointerCursor::Grab;
            }
        }
        if (handles_->resize) {
            for (Handle handle : kHandles) {
                const ViewPoint at = handle_point(frame, handle);
                const float half = kHandleSide * 0.5f;
                add(RectShape{{at.x - half, at.y - half, at.x + half, at.y + half}, 1.0f, kWhite, kAccent, 1.5f,
                              StrokeSide::Inner});
            }
            if (in_.pointer) {
                // Comes after the rotation handle, so where the pointer reaches both, the resize
                // cursor replaces the hand.
                if (auto handle = handle_at(frame, *in_.pointer)) out_.cursor = resize_cursor(*handle);
            }
        }
    }

    void redaction_zones() {
        for (const pdf::PendingRedaction& zone : in_.view.pending_redactions) {
            if (zone.page != page()) continue;
            add(RectShape{t_.to_screen(zone.rect), 0, kRedactionFill, kRedactionStroke, 1.5f, StrokeSide::Inner});
        }
    }

    void key_nudge() {
        const auto& nudge = in_.work.key_nudge;
        if (!nudge || nudge->page != page()) return;
        // The offset is added in page coordinates, before the conversion, so that the outline
        // keeps to the page at each zoom.
        const pdf::Rect moved{nudge->target.left + nudge->dx, nudge->target.bottom + nudge->dy,
                              nudge->target.right + nudge->dx, nudge->target.top + nudge->dy};
        const ViewRect r = t_.to_screen(moved);
        const ViewPoint centre{r.centre_x(), r.centre_y()};
        std::vector<ViewPoint> corners;
        for (const ViewPoint& corner : corners_of(r)) corners.push_back(turn_about(corner, centre, nudge->rotation));
        // Copied before the corners are moved into the shape; the label hangs on this turned
        // corner.
        const ViewPoint top_right = corners[1];
        add(PolylineShape{std::move(corners), true, kAccent, 1.5f});
        if (std::abs(nudge->rotation) >= 0.001f) {
            // Shows the resulting angle and not the turn alone: a base of 30 turned by 15 reads
            // 45°. Without a turn there is no label.
            add(TextShape{{top_right.x + 8.0f, top_right.y - 8.0f}, false, kLabelSize, kAccent,
                          angle_text(fold_angle(nudge->rotation + nudge->base_angle))});
        }
    }

    void gesture_preview() {
        const auto* gesture = std::get_if<Gesture>(&in_.work.interaction);
        if (gesture == nullptr || gesture->page != page()) return;
        // The gesture's own ghost is preferred to the page's texture. Either is borrowed, so the
        // shapes must be painted before the gesture or the texture goes; page_canvas paints them
        // before run_pointer_steps handles the pointer.
        const platform::Texture* preview = gesture->ghost ? &*gesture->ghost : in_.page_texture;
        // With a target the gesture works on an existing element and shows nothing until it is
        // dragged. Without one it draws with a tool, and that preview does not wait for `dragged`.
        if (gesture->target) {
            if (!gesture->dragged || preview == nullptr) return;
            const ViewRect element = t_.to_screen(gesture->element_rect);
            if (gesture->rotate) {
                rotation_preview(*gesture, element, preview);
            } else {
                move_preview(*gesture, element, preview);
            }
            return;
        }
        if (gesture->tool != Tool::Text) tool_preview(*gesture);
    }

    void rotation_preview(const Gesture& gesture, const ViewRect& element, const platform::Texture* preview) {
        const ViewPoint centre{element.centre_x(), element.centre_y()};
        const float angle = gesture_angle(gesture.start_rotation, gesture.start_pointer_angle, centre,
                                          gesture.pointer_screen, gesture.shift);
        std::array<ViewPoint, 4> corners = corners_of(element);
        // The texture already shows the element at its starting angle, so only the difference is
        // applied. From 30 to 45 the corners turn by 15, while the label reads 45°.
        for (ViewPoint& corner : corners) corner = turn_about(corner, centre, angle - gesture.start_rotation);
        // The texture coordinates come from the element's old place and the corners from the new
        // one, which makes its picture appear to turn.
        add(ImageShape{preview, corners, uv_within(element, in_.page)});
        add(PolylineShape{{corners.begin(), corners.end()}, true, kAccent, 1.5f});
        add(TextShape{{gesture.pointer_screen.x + 14.0f, gesture.pointer_screen.y - 14.0f}, false, kLabelSize, kAccent,
                      angle_text(angle)});
        out_.cursor = PointerCursor::Grabbing;
    }

    void move_preview(const Gesture& gesture, const ViewRect& element, const platform::Texture* preview) {
        ViewRect moved;
        if (gesture.handle) {
            moved = resize_by_handle(element, *gesture.handle,
                                     {gesture.pointer_screen.x - gesture.start_screen.x,
                                      gesture.pointer_screen.y - gesture.start_screen.y},
                                     gesture.shift);
        } else {
            // Measured between page points and not screen points, so the element stays under a
            // pointer held still while the view scrolls.
            const ViewPoint at = t_.to_page(gesture.pointer_screen);
            const float dx = at.x - gesture.start_point.x;
            const float dy = at.y - gesture.start_point.y;
            const pdf::Rect& e = gesture.element_rect;
            moved = t_.to_screen(pdf::Rect{e.left + dx, e.bottom + dy, e.right + dx, e.top + dy});
        }
        add(ImageShape{preview, corners_of(moved), uv_within(element, in_.page)});
        add(RectShape{moved, 0, std::nullopt, kAccent, 1.5f, StrokeSide::Outer});
    }

    void tool_preview(const Gesture& gesture) {
        const ViewPoint a = gesture.start_screen;
        const ViewPoint b = gesture.pointer_screen;
        // Ordered so that a drag in any direction gives a proper rectangle: from (200, 50) to
        // (120, 90) it spans 120 to 200 and 50 to 90.
        const ViewRect spanned{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        const Colour c = colour_of(in_.tools.tool_colour);
        switch (gesture.tool.id) {
            case Tool::Selection:
            case Tool::Capture:
                add(RectShape{spanned, 0, kRubberBandFill, kAccent, 1.0f});
                break;
            case Tool::Ellipse: add(EllipseShape{spanned, c, 2.0f}); break;
            // Uses the two ends themselves, because `spanned` has lost the direction of the drag.
            case Tool::Line: add(PolylineShape{{a, b}, false, c, 2.0f}); break;
            case Tool::Arrow: {
                add(PolylineShape{{a, b}, false, c, 2.0f});
                const float length = std::hypot(b.x - a.x, b.y - a.y);
                // The length is judged in page points, so zooming does not change the choice. At
                // zoom 2 a shaft 60 long on screen counts as 30 and gets barbs of 6 * 2 = 12.
                const float barb = (length / in_.zoom < 40.0f ? 6.0f : 12.0f) * in_.zoom;
                const float theta = std::atan2(b.y - a.y, b.x - a.x);
                // Half a radian, about 29 degrees, to either side of the shaft, drawn back from
                // the tip b.
                for (float turn : {0.5f, -0.5f}) {
                    const ViewPoint end{b.x - barb * std::cos(theta + turn), b.y - barb * std::sin(theta + turn)};
                    add(PolylineShape{{b, end}, false, c, 2.0f});
                }
                break;
            }
            case Tool::Ink: {
                // One point makes no line, and a colour with all four channels zero would paint
                // nothing.
                if (gesture.points.size() < 2 || c == Colour{0, 0, 0, 0}) break;
                std::vector<ViewPoint> screen;
                // Ink points are kept in page coordinates, unlike the two ends used above, so they
                // are converted anew each time and follow scrolling and zoom.
                for (const ViewPoint& p : gesture.points) screen.push_back(t_.to_screen(p.x, p.y));
                add(PolylineShape{std::move(screen), false, c, 2.0f});
                break;
            }
            // The remaining tools show the plain rectangle they span.
            default: add(RectShape{spanned, 1.0f, std::nullopt, c, 1.5f}); break;
        }
    }

    // A reference and not a copy: the input must outlive the builder, which page_overlays ensures
    // by using the builder up within one expression.
    const OverlayInput& in_;
    PageTransform t_;
    std::optional<HandleSet> handles_;
    PageOverlay out_;
};

}  // namespace

bool annotation_has_handles(std::string_view kind) {
    // An exact comparison, case included; a kind not named here is framed when selected but gets
    // no handles.
    return kind == "Ink" || kind == "Line" || kind == "Stamp" || kind == "Square" || kind == "Circle" ||
           kind == "FreeText";
}

PageOverlay page_overlays(const OverlayInput& input) { return OverlayBuilder(input).build(); }

}  // namespace app
