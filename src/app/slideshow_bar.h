#pragma once
// The control bar of the full-screen presentation composed from the state: the bar is shown as
// the display calls for, and the button clicked steps, zooms, fits, switches the laser or leaves
// full screen.

namespace app {

class AppState;
struct Frame;

// In full screen, the area "slideshow-bar" 18 points above the bottom centre of the screen when
// visible, remembering its rectangle for the next frame, and its click applied; nothing outside
// full screen.
void slideshow_bar_area(AppState& state, Frame& frame);

}  // namespace app
