#pragma once
// The panels around the page view that stay from frame to frame: the two side panels and the tab
// strip. (Which tab of the left panel shows is the document tab's own, kept with its view.)

#include <cstdint>
#include <optional>

#include "view/screen_rect.h"
#include "view/settings.h"

namespace app {

// The side panels: which are shown and how wide they are while shown.
struct SidePanelsState {
    bool left = true;
    bool right = true;
    float left_width = 200.0f;   // points, while shown
    float right_width = 290.0f;
    PanelLayout written;         // the layout last written to panels.txt
};

// The tab strip under the top bar.
struct TabBarState {
    bool shown = true;
    ScreenRect rect;             // where the strip (or its hidden bar) was drawn last
    // The tab that pages dragged from the pages panel have hovered since `since` (input clock):
    // held long enough, it becomes the active tab.
    struct Hover {
        std::uint64_t tab = 0;
        double since = 0;
    };
    std::optional<Hover> hover;
    std::optional<std::uint64_t> dragged_pages_over_tab;  // the strip's hover report
};

}  // namespace app
