#pragma once
// The top panel of the window: the menu bar, a separator line, then the toolbar in a row that
// scrolls sideways when the window is narrower than the toolbar (the menu bar never scrolls).

#include <functional>

#include "view/screen_rect.h"

namespace app {

// The top panel `top-bar`, taken off `area`: `menu_bar` draws inside the toolkit's menu-bar row
// (ImGui::BeginMenuBar), `toolbar` inside the toolbar's row.
void top_bar_panel(ScreenRect& area, const std::function<void()>& menu_bar, const std::function<void()>& toolbar);

}  // namespace app
