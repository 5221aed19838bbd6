#pragma once
// The toolbar composed from the state: what it shows is read from the parts, and what the user
// clicked runs the application's operations once it is drawn.

#include "controls/icon_buttons.h"  // kToolbarHeight, the height of the toolbar's row

namespace app {

class AppState;
struct Frame;

// Draws the toolbar in the current window's row and applies its clicks.
void toolbar(AppState& state, Frame& frame);

}  // namespace app
