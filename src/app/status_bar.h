#pragma once
// The status and navigation bar at the bottom of the window (controls/status_bar.h) composed from
// the state: what it asks for acts on the active tab in the frame it is used.

#include "pdf/colour.h"

namespace app {

class AppState;
struct Frame;

// The bottom panel `status-bar`, taken off the state's page area; `muted` is the colour of its
// secondary texts.
void status_bar_panel(AppState& state, Frame& frame, pdf::Rgba muted);

}  // namespace app
