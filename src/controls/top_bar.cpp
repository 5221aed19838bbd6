/*
 * Fixes the height of the top strip before drawing it, then lets the two callbacks fill it. The
 * toolbar row's height is worked out from the width left inside the side padding. That one figure
 * sizes both the panel and the row, so the two cannot disagree.
 */
#include "controls/top_bar.h"

#include <imgui.h>

#include "controls/icon_buttons.h"
#include "controls/panels.h"

namespace app {

namespace {

constexpr const char* kPanel = "top-bar";
constexpr const char* kToolbarRow = "toolbar-scroll";
constexpr float kPaddingX = 8.0f;
constexpr float kGap = 4.0f;  // above and below the toolbar

}  // namespace

void top_bar_panel(ScreenRect& area, const std::function<void()>& menu_bar, const std::function<void()>& toolbar) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float menu_height = ImGui::GetFontSize() + style.FramePadding.y * 2;
    const float row_height =
        scroll_row_height(kPanel, kToolbarRow, kToolbarHeight, area.right - area.left - 2 * kPaddingX);
    // With a 24-pixel menu bar and a 40-pixel row: 24 + 4 + 40 + 4 = 72.
    const float height = menu_height + kGap + row_height + kGap;
    // No vertical padding: the separator lies on the menu bar's lower edge.
    if (begin_panel(kPanel, area, PanelEdge::Top, height, ImVec2(kPaddingX, 0), ImGuiWindowFlags_MenuBar)) {
        if (ImGui::BeginMenuBar()) {
            menu_bar();
            ImGui::EndMenuBar();
        }
        ImGui::Separator();
        // Measured from the panel's top, so the separator's own spacing does not shift the
        // toolbar.
        ImGui::SetCursorPosY(menu_height + kGap);
        if (begin_scroll_row(kToolbarRow, row_height)) toolbar();
        end_scroll_row();
    }
    end_panel();
}

}  // namespace app
