#pragma once
// The laser spot of the full-screen presentation drawn from the state's display.

namespace app {

class AppState;
struct Frame;

// Paints the spot when it shows and then hides the cursor for this frame.
void laser_spot(const AppState& state, Frame& frame);

}  // namespace app
