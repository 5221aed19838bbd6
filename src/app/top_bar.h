#pragma once
// The top panel of the window: the menu bar, a separator line, then the toolbar in a row that
// scrolls sideways when the window is narrower than the toolbar (the menu bar never scrolls).

namespace app {

class AppState;
struct Frame;

// The top panel `top-bar`, taken off the state's page area.
void top_bar_panel(AppState& state, Frame& frame);

// The toolkit's menu-bar row of the current window around menu_bar.
void menu_bar_row(AppState& state, Frame& frame);

// The toolbar's row.
void toolbar_row(AppState& state, Frame& frame);

}  // namespace app
