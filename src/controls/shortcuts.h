#pragma once
// The keyboard shortcuts of the main window. They are bound to no widget: once per frame the frame
// function asks the reader which command this frame's keys ask for, and runs it by its identifier.
// Menus and toolbar buttons call the application's operations directly.

#include <optional>

#include "controls/command_id.h"

namespace platform {
class FrameInput;
}

namespace app {

// Tests the window's shortcuts against this frame's key events in a fixed order and returns the
// command of the first that matches, or none. The presses a Ctrl shortcut (or F3, Maj+F3) matched
// are taken out of `input`, so no widget drawn later in the frame receives them; the keys read by a
// plain press test (F11, PgUp/PgDn, Début/Fin, Suppr, Entrée, Échap, tool letters) stay in it.
// `text_focus`: a text field holds the keyboard focus; then the page keys and the tool letters are
// left to the field. Never fails.
std::optional<CommandId> read_shortcut_command(platform::FrameInput& input, bool text_focus);

}  // namespace app
