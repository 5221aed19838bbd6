/*
 * Frames the left and right side panels: their width, their collapsed state, the draggable edge
 * and the handle that shows or hides them. A caller opens a panel with begin_side_panel, draws the
 * contents if that returns true, then calls end_side_panel, which closes the panel and places the
 * edge and handle as small floating windows over it. No state is kept here: the width and the
 * shown flag come in as arguments, and the outcome returns the new width and whether the handle
 * was clicked, for the caller to store.
 */
#include "controls/side_panels.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "controls/im_colour.h"
#include "controls/panels.h"
#include "view/style.h"

namespace app {

namespace {

const ImVec2 kPanelPadding(8.0f, 8.0f);
constexpr float kHandleWidth = 8.0f;
constexpr float kHandleHeight = 48.0f;
constexpr float kSplitterWidth = 6.0f;
// Index into the panel palette of the colour used for section headings.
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
    // ImGui's usual minimum window size is larger than the 6 and 8 point widths used here and
    // would widen these windows. The three variables can be popped straight after Begin, which has
    // read them by then.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    const bool shown = ImGui::Begin(id, nullptr, kFloatingFlags);
    ImGui::PopStyleVar(3);
    return shown;
}

// The inner edge of a shown panel, dragged sideways to change its width within [least, most].
float panel_splitter(const char* id, const ScreenRect& panel, bool left, float width, float least, float most) {
    // Centres the strip on the edge: an edge at 200 gives a strip from 197 to 203.
    const float x = (left ? panel.right : panel.left) - kSplitterWidth / 2;
    if (begin_floating(id, ImVec2(x, panel.top), ImVec2(kSplitterWidth, panel.bottom - panel.top))) {
        ImGui::InvisibleButton("splitter", ImGui::GetContentRegionAvail());
        if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        // The item stays active while the button is held, so a fast drag goes on after the pointer
        // leaves the strip.
        if (ImGui::IsItemActive()) {
            const float dx = ImGui::GetIO().MouseDelta.x;
            // The right panel grows when dragged left: width 300 and a movement of -10 give 310,
            // before clamping.
            width = std::clamp(width + (left ? dx : -dx), least, most);
        }
    }
    // ImGui requires End even when Begin returned false, so it stays outside the condition.
    ImGui::End();
    return width;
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

const SideSpec& side_spec(PanelSide side) { return side == PanelSide::Left ? kLeft : kRight; }

}  // namespace

bool panel_toggle_button(const char* id, const ScreenRect& panel, bool left, bool collapsed) {
    float x = panel.left + 1;
    // A collapsed panel has the handle just inside its left edge, a shown one just outside its
    // inner edge. The 9 is the handle's 8 points plus a gap of 1: a right panel starting at 900
    // has it from 891 to 899.
    if (!collapsed) x = left ? panel.right + 1 : panel.left - 9;
    const float top = (panel.top + panel.bottom) / 2 - kHandleHeight / 2;
    bool clicked = false;
    if (begin_floating(id, ImVec2(x, top), ImVec2(kHandleWidth, kHandleHeight))) {
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
        // The arrow shows where the edge will move: "<" for a left panel shown or a right one
        // collapsed, ">" for the other two cases.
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
    // Text added to the draw list does not move the cursor, so this reserves its space for the
    // next widget.
    ImGui::Dummy(size);
}

// Returns false for a collapsed panel, whose strip is still opened, so end_side_panel must follow
// whatever the result.
bool begin_side_panel(ScreenRect& area, PanelSide which, bool shown, float width) {
    const SideSpec& side = side_spec(which);
    return begin_panel(shown ? side.shown_id : side.hidden_id, area, side.edge, shown ? width : kCollapsedPanelWidth,
                       shown ? kPanelPadding : ImVec2(0, 0)) &&
           shown;
}

SidePanelOutcome end_side_panel(const ScreenRect& before, const ScreenRect& area, PanelSide which, bool shown,
                                float width) {
    const SideSpec& side = side_spec(which);
    const bool left = which == PanelSide::Left;
    end_panel();
    // Rebuilds the panel's rectangle from the free area before and after it was taken: if the
    // area's left edge went from 0 to 250, the left panel spans 0 to 250.
    ScreenRect panel = before;
    if (left) {
        panel.right = area.left;
    } else {
        panel.left = area.right;
    }
    // A collapsed panel returns its width unchanged, so it reopens at the size it had.
    SidePanelOutcome outcome{width};
    if (shown) outcome.width = panel_splitter(side.splitter_id, panel, left, width, side.least, side.most);
    outcome.toggle = panel_toggle_button(side.handle_id, panel, left, !shown);
    return outcome;
}

float side_panel_width(PanelSide which, float width) {
    const SideSpec& side = side_spec(which);
    return std::clamp(width, side.least, side.most);
}

}  // namespace app
