#pragma once
// How the pages are laid out for the whole window, full screen and what it saves to restore.

#include <cstdint>
#include <optional>

#include "view/frame.h"
#include "view/page_view_state.h"
#include "view/tools.h"

namespace app {

struct PageLayout {
    bool page_by_page = false;  // else continuous scrolling
    bool two_pages = false;     // two pages side by side
    bool even_left = false;     // with two pages: the even page on the left
    bool operator==(const PageLayout&) const = default;
};

// Saved on entering full screen, restored on leaving it.
struct FullscreenSavedView {
    PageLayout layout;
    FitMode fit_mode = FitMode::Width;
    Tool tool;
};

// How the window shows the pages: their layout, and full screen (the slideshow) with its laser
// pointer and control bar.
struct DisplayMode {
    PageLayout page_layout;
    bool fullscreen = false;
    bool laser = false;
    std::optional<FullscreenSavedView> fullscreen_saved;
    struct FullscreenClock {
        std::optional<double> since;    // input clock when full screen was entered
        std::uint64_t count = 0;
    };
    FullscreenClock fullscreen_clock;
    std::optional<ScreenRect> slideshow_bar_rect;  // where the control bar was last shown
};

}  // namespace app
