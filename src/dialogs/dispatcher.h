#pragma once
// The modal dialog dispatcher: shows the one open dialog of the window, once per frame.

namespace app {

class AppState;
struct Frame;

// Takes the open dialog out of the state, shows it in its window with its body, applies what the
// user confirmed, then puts it back unless it was closed. A dialog opened meanwhile (an error
// raised by the dialog's own action) replaces it.
void show_dialog(AppState& state, Frame& frame);

}  // namespace app
