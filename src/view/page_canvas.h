#pragma once
// One page of the page view on screen: its interactive area, the page image, its overlays and,
// with the hand (tool Main or the space bar held), dragging the view.

#include <optional>
#include <vector>

#include "view/overlay_shapes.h"
#include "view/page_overlays.h"
#include "view/page_view_state.h"

struct ImDrawList;

namespace app {

class AppState;

// What the page view hands to the canvas for one frame, and what the canvas reports back.
struct CanvasFrame {
    AppState& state;
    float zoom = 1;
    ViewRect visible;         // the scroll area's visible rectangle on screen
    bool pan = false;         // the pointer drags the view
    bool page_by_page = false;
    // Written by the canvas:
    float wheel_amount = 0;               // hand drags, positive towards the end of the document
    std::optional<ViewPoint> pan_delta;   // the pointer's movement while dragging the view
};

// The page image of this frame: the texture drawn over the page (possibly one rendered at another
// width, stretched while the right one is pending), and whether rendering the page failed.
struct PageImage {
    const platform::Texture* texture = nullptr;
    bool failed = false;
};

// Draws one page at `rect` (screen) with its overlays and handles the pointer on it. Only pages
// that meet the visible rectangle are handed over.
void page_canvas(CanvasFrame& frame, const PageSlot& slot, const ViewRect& rect, const PageImage& image,
                 const std::vector<AnnotationMark>& annotations);

// Paints shapes with the toolkit's painter.
void paint_shapes(ImDrawList& painter, const std::vector<Shape>& shapes);

// The listed annotations of a page as the canvas uses them; empty when they cannot be read.
std::vector<AnnotationMark> annotation_marks(const Document& doc, std::size_t page);

}  // namespace app
