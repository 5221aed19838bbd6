#pragma once
// The laser spot of the full-screen presentation: three red circles on the pointer, which is
// hidden meanwhile, everywhere but over the control bar.

#include "platform/input.h"
#include "view/view_modes.h"

namespace app {

// Whether the spot shows in this frame: full screen, the laser on, the pointer known and not
// inside the control bar's rectangle recorded when the bar was last drawn.
bool laser_spot_visible(const DisplayMode& display, const platform::FrameInput& input);

// When visible, paints the spot on the layer above every window (the control bar included),
// clipped to the screen, and returns true: the pointer is then to be hidden for this frame.
bool paint_laser_spot(const DisplayMode& display, const platform::FrameInput& input);

}  // namespace app
