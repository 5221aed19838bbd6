#pragma once
// How the pages are laid out for the whole window, and what full screen saves to restore.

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

}  // namespace app
