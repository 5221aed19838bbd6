#pragma once
// The keyboard shortcuts of the main window. They are bound to no widget: once per frame the frame
// function asks the reader which commands this frame's keys ask for, and runs them by their
// identifiers. Menus and toolbar buttons call the application's operations directly.

#include <optional>
#include <vector>

#include "view/command_id.h"

namespace platform {
class FrameInput;
}

namespace app {

// The commands of this frame's key presses, one per press in the order the presses were made
// (the automatic repeats of a held key within one frame give one). Each press is judged by the
// modifiers held when it was made: it gives the command of the first shortcut of the window's
// fixed table it satisfies (Ctrl+Maj patterns come before the Ctrl pattern of the same key), else,
// with no modifier held, the tool of its letter. The presses a Ctrl shortcut (or F3, Maj+F3)
// matched are taken out of `input`, so no widget drawn later in the frame receives them; the keys
// read by a plain press test (F11, PgUp/PgDn, Début/Fin, Suppr, Entrée, Échap, tool letters) stay
// in it. `text_focus`: a text field holds the keyboard focus; then the page keys and the tool
// letters are left to the field. Never fails.
std::vector<CommandId> read_shortcut_commands(platform::FrameInput& input, bool text_focus);

// The first of `read_shortcut_commands`; the others are dropped.
std::optional<CommandId> read_shortcut_command(platform::FrameInput& input, bool text_focus);

}  // namespace app
