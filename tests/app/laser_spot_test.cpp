// The laser spot of the full-screen presentation, in whole frames of a real AppState.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/chrome_frames.h"
#include "support/key_input.h"

namespace {

using platform::Key;

// Vertices of this frame's draw data in `colour` within `radius` points of `at`, and beyond it.
struct Painted {
    int near = 0;
    int far = 0;
};

Painted painted(ImU32 colour, ImVec2 at, float radius) {
    Painted found;
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return found;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& vertex : data->CmdLists[l]->VtxBuffer) {
            if (vertex.col != colour) continue;
            const float distance = std::hypot(vertex.pos.x - at.x, vertex.pos.y - at.y);
            ++(distance <= radius + 1.5f ? found.near : found.far);
        }
    }
    return found;
}

constexpr ImU32 kHalo = IM_COL32(255, 0, 0, 50);
constexpr ImU32 kCore = IM_COL32(255, 200, 200, 255);

class LaserSpot : public test::ChromeFrames {};

TEST_F(LaserSpot, ThreeCirclesOnTheHiddenPointerButNotOverTheBar) {
    open("dix.pdf", 10);
    const ImVec2 middle(700, 300);
    move(middle);
    frame({test::press(Key::F11)});
    ASSERT_TRUE(s().display.fullscreen);

    // Off: the pointer shows and nothing red is painted.
    EXPECT_FALSE(frame().hide_cursor);
    EXPECT_EQ(painted(kCore, middle, 3).near, 0);

    frame({test::press(Key::L)});
    ASSERT_TRUE(s().display.laser);
    const platform::WindowRequests shown = frame();
    EXPECT_TRUE(shown.hide_cursor);
    const Painted halo = painted(kHalo, middle, 16);
    const Painted core = painted(kCore, middle, 3);
    EXPECT_GT(halo.near, 0);
    EXPECT_EQ(halo.far, 0);
    EXPECT_GT(core.near, 0);
    EXPECT_EQ(core.far, 0);
    EXPECT_GT(painted(IM_COL32(255, 20, 20, 230), middle, 8).near, 0);

    // Over the control bar the pointer is needed to click: no spot there.
    ASSERT_TRUE(s().display.slideshow_bar_rect);
    const app::ScreenRect bar = *s().display.slideshow_bar_rect;
    const ImVec2 on_bar((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
    move(on_bar);
    const platform::WindowRequests over_bar = frame();
    EXPECT_FALSE(over_bar.hide_cursor);
    EXPECT_EQ(painted(kCore, on_bar, 3).near, 0);

    // Leaving full screen switches the laser off.
    move(middle);
    frame({test::press(Key::Escape)});
    ASSERT_FALSE(s().display.fullscreen);
    EXPECT_FALSE(frame().hide_cursor);
}

}  // namespace
