#pragma once
// The central page view: once per frame it decides the zoom, lays the pages of the active document
// out in rows inside one scroll area, renders the visible pages, draws them with their overlays
// and turns what happened in the scroll area into view state (kinetic panning, page flips with the
// wheel, the current page, the scroll offset and page rectangles kept for the next frame).

#include "platform/input.h"
#include "view/frame.h"
#include "view/page_view_host.h"

namespace app {

// The central panel, filled with the view's background, over `parts.page_view.area`, and its body.
void page_view(const PageViewParts& parts, PageViewHost& host, Frame& frame);

// The frame's plain vertical wheel amount in notches, positive towards the end of the document
// (Maj scrolls sideways instead).
float wheel_notches(const platform::FrameInput& input);

}  // namespace app
