#pragma once
// The toolbar under the menu bar: files, history, search and page rotation, the editing tools in
// their five groups with the stacking-order and selection-filter drop-downs, and the colour of the
// active tool. Its buttons call the application's operations in the frame they are clicked.

#include "controls/icon_buttons.h"

namespace app {

class AppState;
struct Frame;

// Draws the toolbar in the current window's row and applies its clicks at once.
void toolbar(AppState& state, Frame& frame);

}  // namespace app
