/*
 * Checks that applying a theme sets the whole ImGui style from the chosen palette, and that help
 * text appears only after the pointer has rested on an item. Each test first creates a headless
 * GUI, since the style and windows belong to its ImGui context. Themes are compared through copies
 * of the style, and the hover test advances time by drawing frames of fixed length.
 */
#include "view/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

#include "view/style.h"
#include "support/headless_gui.h"

namespace {

// Compares every byte of the style, so a size or colour that drifts when a theme is applied twice
// shows up without being listed here.
bool same_style(const ImGuiStyle& a, const ImGuiStyle& b) { return std::memcmp(&a, &b, sizeof(ImGuiStyle)) == 0; }

// Alpha is set to 1 whatever the palette entry holds, so the colours compared below must be opaque
// in the style.
ImVec4 colour(pdf::Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

// Exact comparison of floats, which holds as long as the theme converts its channels by the same
// division by 255.
bool equal(ImVec4 a, ImVec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

TEST(Theme, ApplyingIsIdempotentAndSwitchingBackRestoresExactly) {
    test::HeadlessGui gui;
    app::apply_theme(true);
    // A copy, not a reference: GetStyle returns the live style, which the next apply_theme
    // changes.
    const ImGuiStyle dark_once = ImGui::GetStyle();
    app::apply_theme(true);
    EXPECT_TRUE(same_style(ImGui::GetStyle(), dark_once));
    app::apply_theme(false);
    const ImGuiStyle light = ImGui::GetStyle();
    // Without a difference between the two themes, the checks on switching back would prove
    // nothing.
    EXPECT_FALSE(same_style(light, dark_once));
    app::apply_theme(true);
    EXPECT_TRUE(same_style(ImGui::GetStyle(), dark_once));
    app::apply_theme(false);
    EXPECT_TRUE(same_style(ImGui::GetStyle(), light));
}

TEST(Theme, InstallsTheProgramsColoursAndSpacing) {
    test::HeadlessGui gui;
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        app::apply_theme(dark);
        const ImGuiStyle& style = ImGui::GetStyle();
        const app::PanelPalette& p = app::panel_palette(dark);
        EXPECT_TRUE(equal(style.Colors[ImGuiCol_Text], colour(p[5])));
        EXPECT_TRUE(equal(style.Colors[ImGuiCol_WindowBg], colour(p[1])));
        EXPECT_TRUE(equal(style.Colors[ImGuiCol_FrameBg], colour(p[2])));
        EXPECT_TRUE(equal(style.Colors[ImGuiCol_Border], colour(p[3])));
        EXPECT_TRUE(equal(style.Colors[ImGuiCol_ButtonHovered], colour(p[7])));
        EXPECT_TRUE(equal(style.Colors[ImGuiCol_ButtonActive], colour(p[10])));
        EXPECT_EQ(style.WindowRounding, 8.0f);
        EXPECT_EQ(style.FrameRounding, 5.0f);
        EXPECT_EQ(style.ItemSpacing.x, 8.0f);
        EXPECT_EQ(style.ItemSpacing.y, 6.0f);
        EXPECT_EQ(style.FramePadding.x, 8.0f);
        EXPECT_EQ(style.FramePadding.y, 4.0f);
    }
    EXPECT_EQ(app::panel_palette(false)[11], (pdf::Rgba{219, 224, 232, 255}));
    EXPECT_EQ(app::panel_palette(true)[11], (pdf::Rgba{17, 18, 20, 255}));
}

TEST(HoverText, ShowsOnlyAfterThePointerRestedForTheDelay) {
    test::HeadlessGui gui;
    bool shown = false;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("fenêtre");
        ImGui::Button("bouton", ImVec2(100, 40));
        app::hover_text("Aide");
        // This is the name ImGui gives its first tooltip window. The window still exists after it
        // has been hidden, so Active tells whether it was drawn in this frame.
        const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
        shown = tooltip != nullptr && tooltip->Active;
        ImGui::End();
    };
    // Fixed steps of 0.03 s make the delay countable in frames. The text must still be hidden
    // after 0.06 s and be there after 0.12 s.
    ImGui::GetIO().DeltaTime = 0.03f;
    // Starts well outside the window, so the rest on the button begins with the move to (40, 40).
    gui.move_mouse(500, 500);
    gui.frame(draw);
    gui.move_mouse(40, 40);
    gui.frame(draw);  // t = 0
    EXPECT_FALSE(shown);
    gui.frame(draw);  // 0.03 s
    gui.frame(draw);  // 0.06 s
    EXPECT_FALSE(shown);
    gui.frame(draw);  // 0.09 s
    gui.frame(draw);  // 0.12 s
    EXPECT_TRUE(shown);
    // Leaving the button hides the text at once and clears the time already counted, so coming
    // back starts from zero.
    gui.move_mouse(500, 500);
    gui.frame(draw);
    EXPECT_FALSE(shown);
    gui.move_mouse(40, 40);
    gui.frame(draw);  // the rest starts again
    EXPECT_FALSE(shown);
}

}  // namespace
