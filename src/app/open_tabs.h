#pragma once
// The open tabs, in strip order. The active tab's document, view and work live in the AppState
// itself (`doc`, `view`, `work`, where the operations reach them); its slot here is vacant. Every
// other tab is a stored `TabSlot`, and switching tabs exchanges the two as whole values (see
// app/tabs.h for what belongs to a tab). `AppState::tab_document` is the one way to a tab's
// document, whichever of the two places holds it.

#include <cstddef>
#include <vector>

#include "app/handoff.h"
#include "app/tabs.h"

namespace app {

struct OpenTabs {
    std::vector<TabSlot> slots = std::vector<TabSlot>(1);  // the active tab's slot is vacant
    std::size_t active = 0;
    // Starts a detached window with a tab; tests put a stand-in in its place.
    HandoffLauncher launcher = send_handoff;
};

}  // namespace app
