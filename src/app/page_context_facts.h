#pragma once
// What the page's context menu shows for a page, read from the state.

#include <cstdint>

#include "app/app_state.h"
#include "controls/page_context_menu.h"

namespace app {

// Reads the facts for `page` from the state; never fails.
ContextFacts context_facts(std::uint64_t page, const AppState& state);

}  // namespace app
