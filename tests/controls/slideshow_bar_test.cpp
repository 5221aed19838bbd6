// When the presentation bar and the laser spot show, from the display and the pointer alone.
#include "controls/laser_spot.h"
#include "controls/slideshow_bar.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// With a height of 900, the 120-point band that reveals the bar starts below y = 780.
constexpr platform::Point kScreen{1400, 900};
constexpr app::ScreenRect kBar{500, 700, 900, 780};  // where the bar was last shown, above the reveal band

// The display is always in full screen here; a test for the windowed case clears the flag
// afterwards. An empty clock means that the opening seconds cannot be what shows the bar.
app::DisplayMode full_screen(std::optional<double> since, std::optional<app::ScreenRect> bar, bool laser = false) {
    app::DisplayMode display;
    display.fullscreen = true;
    display.laser = laser;
    display.fullscreen_clock.since = since;
    display.slideshow_bar_rect = bar;
    return display;
}

platform::FrameInput input_at(std::optional<platform::Point> pointer, double time) {
    platform::FrameInput input;
    input.screen_size = kScreen;
    input.pointer = pointer;
    input.time = time;
    return input;
}

TEST(SlideshowBarVisible, ByTheClockThePointerNearTheBottomOrOnTheLastBar) {
    struct Case {
        const char* name;
        std::optional<double> since;
        std::optional<app::ScreenRect> bar;
        std::optional<platform::Point> pointer;
        bool want;
    };
    // The time is 10 in every case, so a clock started at 8 has run 2 seconds and still shows the
    // bar, while one started at 6.5 has run 3.5 and no longer does. The band is strict: y = 781 is
    // 119 points from the bottom and counts, 780 does not. The margin around the last bar is
    // inclusive: x = 492 is exactly 8 points left of 500.
    const Case cases[] = {
        {"first seconds, pointer far", 8.0, std::nullopt, platform::Point{700, 300}, true},
        {"first seconds, no pointer", 8.0, std::nullopt, std::nullopt, true},
        {"after three seconds, pointer far", 6.5, std::nullopt, platform::Point{700, 300}, false},
        {"no pointer", std::nullopt, kBar, std::nullopt, false},
        {"less than 120 points above the bottom", std::nullopt, std::nullopt, platform::Point{10, 781}, true},
        {"120 points above the bottom", std::nullopt, std::nullopt, platform::Point{10, 780}, false},
        {"within 8 points of the last bar", std::nullopt, kBar, platform::Point{492, 692}, true},
        {"beyond 8 points of the last bar", std::nullopt, kBar, platform::Point{491, 692}, false},
        {"above the bar, no bar shown", std::nullopt, std::nullopt, platform::Point{700, 692}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::slideshow_bar_visible(full_screen(c.since, c.bar), input_at(c.pointer, 10.0)), c.want);
    }
}

TEST(LaserSpotVisible, InFullScreenWithTheLaserOnAndThePointerOffTheBar) {
    const platform::FrameInput middle = input_at(platform::Point{700, 300}, 10.0);
    // A known bar does not hide the spot as long as the pointer is away from it.
    EXPECT_TRUE(app::laser_spot_visible(full_screen(std::nullopt, kBar, true), middle));
    EXPECT_TRUE(app::laser_spot_visible(full_screen(std::nullopt, std::nullopt, true), middle));
    EXPECT_FALSE(app::laser_spot_visible(full_screen(std::nullopt, kBar, false), middle));
    EXPECT_FALSE(app::laser_spot_visible(full_screen(std::nullopt, kBar, true), input_at(std::nullopt, 10.0)));
    // The point is the bottom left corner of the bar, so its edges count as being on it.
    EXPECT_FALSE(
        app::laser_spot_visible(full_screen(std::nullopt, kBar, true), input_at(platform::Point{500, 780}, 10.0)));
    // Differs from the second case above only by the full screen flag, so that flag alone explains
    // the result.
    app::DisplayMode windowed = full_screen(std::nullopt, std::nullopt, true);
    windowed.fullscreen = false;
    EXPECT_FALSE(app::laser_spot_visible(windowed, middle));
}

}  // namespace
