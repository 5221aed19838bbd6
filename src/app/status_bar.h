#pragma once
// The status and navigation bar at the bottom of the window: page navigation with an editable page
// number, zoom and fit, the page layout, the saved or modified mark, and the window's one status
// message at the right end. Every control acts on the active tab in the frame it is used.

#include "pdf/colour.h"

namespace app {

class AppState;
struct Frame;

// The bottom panel `status-bar`, taken off the state's page area.
void status_bar_panel(AppState& state, Frame& frame, pdf::Rgba muted);

// The bar's row in the current window; `muted` is the colour of its secondary texts.
void status_bar(AppState& state, Frame& frame, pdf::Rgba muted);

}  // namespace app
