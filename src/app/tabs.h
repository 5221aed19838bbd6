#pragma once
// What the window holds for each tab. The active tab's document, view and work live in the
// AppState itself; every other tab is a `TabSlot`, and switching tabs exchanges the two. What a tab
// keeps besides its document, and what it drops on being left, is said in view/tab_view.h.

#include <optional>

#include "pdf/document.h"
#include "view/settings.h"
#include "view/tab_view.h"

namespace app {

// One stored tab.
struct StoredTab {
    Document document;
    TabView view;
};

// A stored tab, or vacant: the active tab's slot, whose content lives in the AppState.
using TabSlot = std::optional<StoredTab>;

FitMode fit_mode_for(OpenFit open_fit);

}  // namespace app
