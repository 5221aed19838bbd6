/*
 * Lays out the panel above the page. Its height is worked out first because begin_panel needs it;
 * the menu bar, the separator and the scrolling toolbar row are then drawn inside.
 */
#include "app/top_bar.h"

#include <imgui.h>

#include "app/app_state.h"
#include "app/menus.h"
#include "controls/panels.h"
#include "app/toolbar.h"

namespace app {

namespace {

constexpr const char* kPanel = "top-bar";
constexpr const char* kToolbarRow = "toolbar-scroll";
constexpr float kPaddingX = 8.0f;
constexpr float kGap = 4.0f;  // above and below the toolbar

}  // namespace

void menu_bar_row(AppState& state, Frame& frame) {
    // Dear ImGui wants EndMenuBar only after a BeginMenuBar that returned true.
    if (!ImGui::BeginMenuBar()) return;
    menu_bar(state, frame);
    ImGui::EndMenuBar();
}

void toolbar_row(AppState& state, Frame& frame) { toolbar(state, frame); }

void top_bar_panel(AppState& state, Frame& frame) {
    ScreenRect& area = state.page_view.area;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The height of a Dear ImGui frame: font 16 and padding 3 give 22, so a toolbar row of 40
    // makes the panel 22 + 4 + 40 + 4 = 70.
    const float menu_height = ImGui::GetFontSize() + style.FramePadding.y * 2;
    const float row_height =
        scroll_row_height(kPanel, kToolbarRow, kToolbarHeight, area.right - area.left - 2 * kPaddingX);
    const float height = menu_height + kGap + row_height + kGap;
    // No vertical padding: the separator lies on the menu bar's lower edge.
    if (begin_panel(kPanel, area, PanelEdge::Top, height, ImVec2(kPaddingX, 0), ImGuiWindowFlags_MenuBar)) {
        menu_bar_row(state, frame);
        ImGui::Separator();
        ImGui::SetCursorPosY(menu_height + kGap);
        if (begin_scroll_row(kToolbarRow, row_height)) toolbar_row(state, frame);
        // Called whatever begin_scroll_row returned, as end_panel is for begin_panel.
        end_scroll_row();
    }
    end_panel();
}

}  // namespace app
