#pragma once
// The toolbar under the menu bar: files, history, search and page rotation, the editing tools in
// their five groups with the stacking-order and selection-filter drop-downs, and the colour of the
// active tool. Its buttons call the application's operations in the frame they are clicked.

namespace app {

class AppState;
struct Frame;

// Height of the toolbar's row, points: its buttons are 32-point squares.
inline constexpr float kToolbarHeight = 32.0f;

// Draws the toolbar in the current window's row and applies its clicks at once.
void toolbar(AppState& state, Frame& frame);

// The drop-down arrow after a toolbar button: a 14 × 32-point area with a small triangle, tinted
// while hovered or while its menu is open. Returns true when clicked.
bool drop_down_arrow(const char* id, bool menu_open, bool dark, const char* hover);

}  // namespace app
