#pragma once
// The control bar of the full-screen presentation: page steps, zoom, fit, the laser pointer and
// leaving full screen. It appears at the bottom centre of the screen when the pointer comes near
// the bottom, stays while the pointer is on it, and shows for the first seconds of full screen.

#include <cstdint>

#include "app/app_state.h"

namespace app {

// The bar's items in one row of the current toolkit window; `page_count` is the document's (1
// when it reports 0). Clicks act on `state` at once; the bar reads no key.
void slideshow_bar(AppState& state, std::uint64_t page_count, Frame& frame);

// A horizontal row running slideshow_bar: the body of the area "slideshow-bar".
void slideshow_bar_row(AppState& state, std::uint64_t page_count, Frame& frame);

// Whether the bar shows in this frame: the pointer less than 120 points above the bottom of the
// screen or inside the last shown bar grown by 8 points, or the first 3 seconds of full screen.
bool slideshow_bar_visible(const AppState& state, const platform::FrameInput& input);

// In full screen, the area "slideshow-bar" 18 points above the bottom centre of the screen when
// visible, remembering its rectangle for the next frame; nothing outside full screen.
void slideshow_bar_area(AppState& state, Frame& frame);

}  // namespace app
