#pragma once
// Reading what a toolkit window drew in its last frame, to click its buttons as a user would.
// Header only: for the test programs that draw real Dear ImGui frames.

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace test {

struct Box {
    ImVec2 min{FLT_MAX, FLT_MAX};
    ImVec2 max{-FLT_MAX, -FLT_MAX};
    ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

// The enabled buttons the window drew in its last frame, left to right and top to bottom: each
// button is one run of vertices in the button colour (the pointer must be elsewhere, a hovered
// button has another colour; a disabled one is faded and not found).
inline std::vector<Box> drawn_buttons(const char* window_name) {
    std::vector<Box> found;
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    if (window == nullptr || !window->WasActive) return found;
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Button);
    bool in_run = false;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
        if (v.col != colour) {
            in_run = false;
            continue;
        }
        if (!in_run) found.emplace_back();
        in_run = true;
        Box& box = found.back();
        box.min = ImVec2(std::min(box.min.x, v.pos.x), std::min(box.min.y, v.pos.y));
        box.max = ImVec2(std::max(box.max.x, v.pos.x), std::max(box.max.y, v.pos.y));
    }
    return found;
}

// The centre of the close button of a window's title bar.
inline ImVec2 title_bar_close(const char* window_name) {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect bar = window->TitleBarRect();
    const float size = ImGui::GetFontSize();
    return ImVec2(bar.Max.x - style.FramePadding.x - size / 2 - style.FramePadding.x,
                  bar.Min.y + style.FramePadding.y + size / 2);
}

}  // namespace test
