#pragma once
// The two side panels around the page view: the left one (navigation: pages, outline, comments)
// and the right one (search and properties), each resizable by its inner edge, or collapsed to a
// thin strip; a small handle on the edge shows or hides each.

#include <string_view>

#include "view/screen_rect.h"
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
enum class PanelSide { Left, Right };

// A side panel is drawn between begin_side_panel (its body only when it returns true, that is when
// the panel is shown) and end_side_panel, which draws its splitter and handle.
//
// Begins the panel against its edge of `area` and takes it off `area`: `width` points when shown,
// the collapsed strip otherwise.
bool begin_side_panel(ScreenRect& area, PanelSide side, bool shown, float width);
// What a side reported: its width after its splitter, and a click on its handle.
struct SidePanelOutcome {
    float width = 0;
    bool toggle = false;
};
// Ends the panel begun on `before` (the area then) and draws its splitter and handle by `area`.
SidePanelOutcome end_side_panel(const ScreenRect& before, const ScreenRect& area, PanelSide side, bool shown,
                                float width);
// `width` within the limits of that side.
float side_panel_width(PanelSide side, float width);

// The handle on the edge of the panel `panel` (window rectangle): "<" or ">" in an 8 × 48-point
// button floating above the panels, centred on the panel's height. True when clicked.
bool panel_toggle_button(const char* id, const ScreenRect& panel, bool left, bool collapsed);

// 2 points of space, then `text` in 12-point muted text.
void panel_section_heading(std::string_view text, const PanelPalette& palette);

}  // namespace app
