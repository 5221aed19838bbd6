#pragma once
// The body of the menu that opens on a secondary click on a page: entries by what is selected and
// where, then the view entries. It changes nothing itself: a chosen entry leaves its command and
// the page in `chosen`, which the page view runs after the pages were drawn.

#include <cstdint>
#include <optional>

#include "view/canvas_pointer.h"

namespace app {

class AppState;

// Draws the entries inside the open popup for `page`; a choice closes the menu.
void page_context_menu(std::uint64_t page, AppState& state, float pixels_per_point,
                       std::optional<ContextChoice>& chosen);

}  // namespace app
