/*
 * Docks undecorated ImGui windows against the edges of a screen area and lays out single rows
 * inside them. begin_panel cuts its strip out of the caller's area, so the order of the calls
 * decides which panel spans the full width or height. A scrolling row gets its height from what it
 * held in the previous frame, and RowLayout places the items along a row.
 */
#include "controls/panels.h"

#include <algorithm>

#include <imgui_internal.h>

namespace app {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing;

// The child window the toolkit made for `row_id` inside `parent` in an earlier frame. The toolkit
// names a child "<parent>/<id>_<hash of id in parent>"; `parent` must not be the current window.
ImGuiWindow* previous_child(const char* panel, const char* row_id) {
    ImGuiWindow* parent = ImGui::FindWindowByName(panel);
    if (parent == nullptr) return nullptr;
    // The hash is seeded with the parent's own ID, so a match needs the row to be begun at the
    // panel's top level, outside any PushID.
    const ImGuiID id = ImHashStr(row_id, 0, parent->ID);
    char name[256];
    ImFormatString(name, sizeof name, "%s/%s_%08X", parent->Name, row_id, id);
    return ImGui::FindWindowByName(name);
}

}  // namespace

// From an area 800 by 600, a Left panel of 200 leaves 200 to 800, and a Top panel begun next spans
// just those 600.
bool begin_panel(const char* id, ScreenRect& area, PanelEdge edge, float thickness, ImVec2 padding,
                 ImGuiWindowFlags extra_flags) {
    const bool across = edge == PanelEdge::Left || edge == PanelEdge::Right;
    // Limited to the room left, so the area cannot turn inside out.
    thickness = std::max(0.0f, std::min(thickness, across ? area.right - area.left : area.bottom - area.top));
    ImVec2 pos(area.left, area.top);
    ImVec2 size(std::max(area.right - area.left, 1.0f), std::max(area.bottom - area.top, 1.0f));
    switch (edge) {
        case PanelEdge::Top:
            size.y = thickness;
            area.top += thickness;
            break;
        case PanelEdge::Bottom:
            pos.y = area.bottom - thickness;
            size.y = thickness;
            area.bottom -= thickness;
            break;
        case PanelEdge::Left:
            size.x = thickness;
            area.left += thickness;
            break;
        case PanelEdge::Right:
            pos.x = area.right - thickness;
            size.x = thickness;
            area.right -= thickness;
            break;
    }
    ImGui::SetNextWindowPos(pos);
    // ImGui reads a size of 0 as fit to content, hence at least 1, even for a panel of no
    // thickness.
    ImGui::SetNextWindowSize(ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const bool shown = ImGui::Begin(id, nullptr, kPanelFlags | extra_flags);
    // Begin has taken these values already; popping them now keeps them from child windows and
    // popups.
    ImGui::PopStyleVar(3);
    return shown;
}

// Needed whatever begin_panel returned.
void end_panel() { ImGui::End(); }

float scroll_row_height(const char* panel, const char* row_id, float row_height, float width) {
    const ImGuiWindow* row = previous_child(panel, row_id);
    // Where the row's items ended last frame (its ContentSize would lag one frame more).
    const bool overflows = row != nullptr && row->DC.CursorMaxPos.x - row->DC.CursorStartPos.x > width + 0.5f;
    // Adds the scroll bar's height so that it does not cover the items. A row not drawn before
    // gets the plain height.
    return overflows ? row_height + ImGui::GetStyle().ScrollbarSize : row_height;
}

bool begin_scroll_row(const char* row_id, float height) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool shown = ImGui::BeginChild(row_id, ImVec2(0, height), false,
                                         ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar();
    return shown;
}

void end_scroll_row() { ImGui::EndChild(); }

void RowLayout::next() {
    if (!first_) ImGui::SameLine(0, gap_);
    first_ = false;
    // A separator's narrower gap serves one item, then the usual one returns.
    gap_ = item_gap_;
}

void RowLayout::separator() {
    constexpr float kGap = 5.0f;
    if (!first_) ImGui::SameLine(0, kGap);
    first_ = false;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Whole pixels keep the one-point line sharp.
    const float x = IM_FLOOR(at.x) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, at.y + height_ * 0.2f), ImVec2(x, at.y + height_ * 0.8f),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
    // Lines in the draw list take no room, so this item reserves it.
    ImGui::Dummy(ImVec2(1.0f, height_));
    gap_ = kGap;
}

}  // namespace app
