#pragma once
// The top bar composed from the state: the menus drawn from what they show of the window, the
// entry chosen run as the application's operation, then the toolbar.

#include "app/app_state.h"

namespace app {

// The top panel `top-bar`, taken off the state's page area.
void show_top_bar(AppState& state, Frame& frame);

}  // namespace app
