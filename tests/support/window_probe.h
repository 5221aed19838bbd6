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

// The runs of vertices the window drew in `colour` in its last frame, in drawing order.
inline std::vector<Box> drawn_runs(const char* window_name, ImU32 colour) {
    std::vector<Box> found;
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    if (window == nullptr || !window->WasActive) return found;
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

// The enabled buttons the window drew in its last frame, left to right and top to bottom: each
// button is one run of vertices in the button colour (the pointer must be elsewhere, a hovered
// button has another colour; a disabled one is faded and not found).
inline std::vector<Box> drawn_buttons(const char* window_name) {
    return drawn_runs(window_name, ImGui::GetColorU32(ImGuiCol_Button));
}

// The shapes the window drew in the colour `colour` of the style (fields and radio buttons in
// ImGuiCol_FrameBg, for instance): runs of vertices, those within a few points of the one before
// joined, since the anti-aliased fringe of a disc cuts it into many runs.
inline std::vector<Box> drawn_shapes(const char* window_name, ImGuiCol colour) {
    constexpr float kReach = 5;
    std::vector<Box> joined;
    for (const Box& box : drawn_runs(window_name, ImGui::GetColorU32(colour))) {
        if (!joined.empty() && box.min.x <= joined.back().max.x + kReach && box.max.x >= joined.back().min.x - kReach &&
            box.min.y <= joined.back().max.y + kReach && box.max.y >= joined.back().min.y - kReach) {
            Box& last = joined.back();
            last.min = ImVec2(std::min(last.min.x, box.min.x), std::min(last.min.y, box.min.y));
            last.max = ImVec2(std::max(last.max.x, box.max.x), std::max(last.max.y, box.max.y));
        } else {
            joined.push_back(box);
        }
    }
    return joined;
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
