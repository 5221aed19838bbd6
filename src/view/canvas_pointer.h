#pragma once
// The pointer on a page of the page view: what the toolkit reported for the page's area in a frame
// (`PageResponse`, read by page_canvas.cpp) and the steps that turn it into the active tool's work,
// in this order: hover, note tooltip, then the hand (dragging the view) or the start of a gesture,
// the drag, the release, the click, the double click and the secondary click. The steps change the
// view's parts, hand what the tools do to the host, and return what the toolkit must show (cursor,
// tooltip, scrolling, the page's context menu); they call no toolkit function, so tests drive them
// with plain values.

#include <cstdint>
#include <optional>
#include <string>

#include "view/frame.h"
#include "view/overlay_shapes.h"
#include "view/page_view_host.h"
#include "view/page_view_state.h"

namespace app {

// What the page view hands to the canvas for one frame, and what the canvas reports back.
struct CanvasFrame {
    const PageViewParts& parts;
    PageViewHost& host;
    Frame& frame;
    float zoom = 1;
    ViewRect visible;         // the scroll area's visible rectangle on screen
    bool pan = false;         // the pointer drags the view (tool Main, or the space bar held)
    bool page_by_page = false;
    // Written by the canvas:
    float wheel_amount = 0;               // hand drags, positive towards the end of the document
    std::optional<ViewPoint> pan_delta;   // the pointer's movement while dragging the view
    std::optional<ContextChoice> context_command;
};

// What the toolkit reports for one page's area in one frame. Positions are screen points.
struct PageResponse {
    bool hovered = false;
    bool drag_started = false;       // a primary press on the page became a drag in this frame
    bool dragged = false;            // the drag goes on (also in its first and its last frame)
    bool drag_stopped = false;       // the drag that began on this page ended in this frame
    bool clicked = false;            // a primary press and release on the page without a drag
    bool double_clicked = false;     // that click was the second of a double click
    bool secondary_clicked = false;  // a secondary press and release on the page
    std::optional<ViewPoint> pointer;  // the interact position; none while the pointer is unknown
    ViewPoint press_origin;          // where the primary press happened
    ViewPoint movement;              // the pointer's movement since the last frame
    bool shift = false;
    bool ctrl = false;
};

// One page as the canvas lays it out in this frame.
struct CanvasPage {
    PageSlot slot;
    ViewRect rect;  // on screen
};

struct CanvasOutcome {
    std::optional<std::string> tooltip;      // a note's contents under the pointer
    std::optional<PointerCursor> cursor;
    std::optional<ViewPoint> scroll_by;      // move the view's scroll offset by this (hand drags)
    bool open_context_menu = false;          // a secondary click: the page's context menu opens
};

// Runs the pointer steps of one page for this frame.
CanvasOutcome run_pointer_steps(CanvasFrame& frame, const CanvasPage& page, const PageResponse& response);

}  // namespace app
