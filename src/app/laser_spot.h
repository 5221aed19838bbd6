#pragma once
// The laser spot of the full-screen presentation: three red circles on the pointer, which is
// hidden meanwhile, everywhere but over the control bar.

#include "app/app_state.h"

namespace app {

// Whether the spot shows in this frame: full screen, the laser on, the pointer known and not
// inside the control bar's rectangle recorded when the bar was last drawn.
bool laser_spot_visible(const AppState& state, const platform::FrameInput& input);

// When visible, hides the cursor for this frame and paints the spot on the layer above every
// window (the control bar included), clipped to the screen.
void laser_spot(const AppState& state, Frame& frame);

}  // namespace app
