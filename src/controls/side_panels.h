#pragma once
// The two side panels around the page view: the left one (navigation: pages, outline, comments)
// and the right one (search and properties), each resizable by its inner edge, or collapsed to a
// thin strip; a small handle on the edge shows or hides each.

#include <string_view>

#include "app/app_state.h"
#include "view/theme.h"

namespace app {

// Widths in points: at first, least and most.
inline constexpr float kLeftPanelWidth = 200.0f;
inline constexpr float kLeftPanelMinWidth = 160.0f;
inline constexpr float kLeftPanelMaxWidth = 560.0f;
inline constexpr float kRightPanelWidth = 290.0f;
inline constexpr float kRightPanelMinWidth = 230.0f;
inline constexpr float kRightPanelMaxWidth = 440.0f;
inline constexpr float kCollapsedPanelWidth = 10.0f;

// Draws both panels (or their strips) and their handles, taking them off the state's page area.
// A search request shows the right panel with its search section first.
void side_panels(AppState& state, Frame& frame, const PanelPalette& palette);

// The handle on the edge of the panel `panel` (window rectangle): "<" or ">" in an 8 × 48-point
// button floating above the panels, centred on the panel's height. True when clicked.
bool panel_toggle_button(const char* id, const ScreenRect& panel, bool left, bool collapsed);

// 2 points of space, then `text` in 12-point muted text.
void panel_section_heading(std::string_view text, const PanelPalette& palette);

}  // namespace app
