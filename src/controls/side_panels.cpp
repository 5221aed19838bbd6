#include "controls/side_panels.h"

#include <algorithm>

#include <imgui.h>

#include "controls/im_colour.h"
#include "controls/left_panel.h"
#include "controls/panels.h"
#include "controls/search_panel.h"
#include "view/style.h"

namespace app {

namespace {

const ImVec2 kPanelPadding(8.0f, 8.0f);
constexpr float kHandleWidth = 8.0f;
constexpr float kHandleHeight = 48.0f;
constexpr float kSplitterWidth = 6.0f;
constexpr std::size_t kMutedText = 5;

constexpr ImGuiWindowFlags kFloatingFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                            ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;

// A borderless window of its own at `min`, `size` points, above the panels drawn before it.
bool begin_floating(const char* id, ImVec2 min, ImVec2 size) {
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    const bool shown = ImGui::Begin(id, nullptr, kFloatingFlags);
    ImGui::PopStyleVar(3);
    return shown;
}

// The inner edge of a shown panel, dragged sideways to change its width within [least, most].
void panel_splitter(const char* id, const ScreenRect& panel, bool left, float& width, float least, float most) {
    const float x = (left ? panel.right : panel.left) - kSplitterWidth / 2;
    if (begin_floating(id, ImVec2(x, panel.top), ImVec2(kSplitterWidth, panel.bottom - panel.top))) {
        ImGui::InvisibleButton("splitter", ImGui::GetContentRegionAvail());
        if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        if (ImGui::IsItemActive()) {
            const float dx = ImGui::GetIO().MouseDelta.x;
            width = std::clamp(width + (left ? dx : -dx), least, most);
        }
    }
    ImGui::End();
}

struct SideSpec {
    const char* shown_id;
    const char* hidden_id;
    const char* splitter_id;
    const char* handle_id;
    PanelEdge edge;
    float least;
    float most;
};

constexpr SideSpec kLeft{"pages-panel", "pages-panel-hidden", "pages-panel-splitter", "left-handle",
                         PanelEdge::Left, kLeftPanelMinWidth, kLeftPanelMaxWidth};
constexpr SideSpec kRight{"properties-panel", "properties-panel-hidden", "properties-panel-splitter",
                          "right-handle", PanelEdge::Right, kRightPanelMinWidth, kRightPanelMaxWidth};

// One side: the panel (its body drawn by `body`) or its strip, then its splitter and handle. The
// panel's rectangle is what begin_panel took off the area.
template <typename Body>
void side_panel(AppState& state, const SideSpec& side, bool& shown, float& width, Body&& body) {
    const bool left = side.edge == PanelEdge::Left;
    const ScreenRect before = state.page_view.area;
    width = std::clamp(width, side.least, side.most);
    const float thickness = shown ? width : kCollapsedPanelWidth;
    if (begin_panel(shown ? side.shown_id : side.hidden_id, state.page_view.area, side.edge, thickness,
                    shown ? kPanelPadding : ImVec2(0, 0)) &&
        shown) {
        body();
    }
    end_panel();
    ScreenRect panel = before;
    if (left) {
        panel.right = state.page_view.area.left;
    } else {
        panel.left = state.page_view.area.right;
    }
    if (shown) panel_splitter(side.splitter_id, panel, left, width, side.least, side.most);
    if (panel_toggle_button(side.handle_id, panel, left, !shown)) shown = !shown;
}

}  // namespace

bool panel_toggle_button(const char* id, const ScreenRect& panel, bool left, bool collapsed) {
    float x = panel.left + 1;
    if (!collapsed) x = left ? panel.right + 1 : panel.left - 9;
    const float top = (panel.top + panel.bottom) / 2 - kHandleHeight / 2;
    bool clicked = false;
    if (begin_floating(id, ImVec2(x, top), ImVec2(kHandleWidth, kHandleHeight))) {
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
        const bool points_left = left != collapsed;
        clicked = ImGui::Button(points_left ? "<" : ">", ImVec2(kHandleWidth, kHandleHeight));
        ImGui::PopStyleVar();
        const char* what = left ? "le panneau de navigation" : "le panneau de droite";
        const std::string hint = std::string(collapsed ? "Afficher " : "Masquer ") + what;
        hover_text(hint.c_str());
    }
    ImGui::End();
    return clicked;
}

void panel_section_heading(std::string_view text, const PanelPalette& palette) {
    constexpr float kHeadingSize = 12.0f;
    ImGui::Dummy(ImVec2(0, 2));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(kHeadingSize, FLT_MAX, 0, text.data(), text.data() + text.size());
    ImGui::GetWindowDrawList()->AddText(font, kHeadingSize, at, im_colour(palette[kMutedText]), text.data(),
                                        text.data() + text.size());
    ImGui::Dummy(size);
}

void side_panels(AppState& state, Frame& frame, const PanelPalette& palette) {
    if (state.search.request) {
        state.right_panel = true;
        state.search.section_shown = true;
    }
    side_panel(state, kLeft, state.left_panel, state.left_panel_width,
               [&] { left_panel(state, frame, palette); });
    side_panel(state, kRight, state.right_panel, state.right_panel_width,
               [&] { right_panel(state, frame, palette); });
}

}  // namespace app
