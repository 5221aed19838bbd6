#pragma once
// The control bar of the full-screen presentation: page steps, zoom, fit, the laser pointer and
// leaving full screen. It appears at the bottom centre of the screen when the pointer comes near
// the bottom, stays while the pointer is on it, and shows for the first seconds of full screen.
// It draws from what it is handed and reports the button clicked; it reads no key.

#include <cstdint>
#include <optional>

#include "controls/icons.h"
#include "platform/input.h"
#include "view/screen_rect.h"
#include "view/view_modes.h"

namespace app {

// What the bar shows.
struct SlideshowBarLook {
    std::uint64_t current_page = 0;
    std::uint64_t page_count = 1;  // the document's; 0 is shown as 1
    bool fit_page = false;         // the pages are fitted whole
    bool laser = false;
    bool dark = false;
    float pixels_per_point = 1.0f;
};

enum class SlideshowAction : std::uint8_t {
    FirstPage, PreviousPage, NextPage, LastPage, ZoomOut, ZoomIn, FitPage, ToggleLaser, LeaveFullscreen,
};

// The bar's items in one row of the current toolkit window; the button clicked, if any.
std::optional<SlideshowAction> slideshow_bar(const SlideshowBarLook& look, Icons& icons);

// Whether full screen was entered less than 3 seconds ago, when the bar shows whatever the
// pointer does.
bool slideshow_bar_starting(const DisplayMode& display, double time);

// Whether the bar shows in this frame: the pointer less than 120 points above the bottom of the
// screen or inside the last shown bar grown by 8 points, or the first 3 seconds of full screen.
bool slideshow_bar_visible(const DisplayMode& display, const platform::FrameInput& input);

// The bar in the area "slideshow-bar", 18 points above the bottom centre of a screen of
// `screen_size`: where it was drawn and the button clicked.
struct SlideshowBarArea {
    ScreenRect rect;
    std::optional<SlideshowAction> action;
};
SlideshowBarArea slideshow_bar_area(const SlideshowBarLook& look, Icons& icons, platform::Point screen_size);

}  // namespace app
