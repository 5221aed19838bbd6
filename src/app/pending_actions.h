#pragma once
// What the user asked for that a coming frame carries out.

#include <deque>

#include "view/command_id.h"

namespace app {

struct PendingActions {
    // Shortcut commands pressed but not yet run: one runs per frame, in the order pressed. A modal
    // dialog that opens drops them (they were meant for the window it now covers).
    std::deque<CommandId> commands;
    // Quitting was confirmed (everything saved, or "Quitter sans enregistrer"): the window's close
    // request closes it without asking about unsaved changes again.
    bool quit_confirmed = false;
};

}  // namespace app
