#pragma once
// The status and navigation bar at the bottom of the window: page navigation with an editable page
// number, zoom and fit, the page layout, the saved or modified mark, and the window's one status
// message at the right end. It shows the facts it is given and reports what the user asked for;
// the caller acts on the active tab.

#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/icons.h"
#include "pdf/colour.h"
#include "view/page_view_state.h"
#include "view/screen_rect.h"
#include "view/view_modes.h"

namespace app {

// What the bar shows of the active tab.
struct StatusBarFacts {
    std::uint64_t page_count = 0;
    std::uint64_t current_page = 0;
    float effective_zoom = 1.0f;  // the zoom the page view drew with, 1 for 100 %
    PageLayout page_layout;
    bool modified = false;
    std::string_view status;  // the status line
};

// What the bar is drawn with; `muted` is the colour of its secondary texts.
struct StatusBarLook {
    Icons& icons;
    bool dark = false;
    float pixels_per_point = 1.0f;
    pdf::Rgba muted;
};

// What the user asked for in one frame.
struct StatusBarOutcome {
    std::optional<std::uint64_t> go_to_page;  // first or last page, or the number typed (0-based)
    int step = 0;                             // -1 or +1: the previous or next page
    std::optional<float> zoom_by;             // a factor on the zoom in use
    std::optional<FitMode> fit;               // "Ajuster à la largeur" or "à la page"
    bool actual_size = false;                 // "100 %"
    std::optional<PageLayout> page_layout;    // a different page layout chosen
};

// The bottom panel `status-bar`, taken off `area`, with the bar's row inside.
StatusBarOutcome status_bar_panel(ScreenRect& area, const StatusBarFacts& facts, const StatusBarLook& look);

// The bar's row in the current window.
StatusBarOutcome status_bar(const StatusBarFacts& facts, const StatusBarLook& look);

}  // namespace app
