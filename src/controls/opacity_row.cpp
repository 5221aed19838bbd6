/*
 * Draws one line of controls that edits an opacity through a thin slider between two squares
 * hinting at the faint and solid ends. The slider works on a copy, and the caller's value is
 * written only when the rounded result really differs, so a true return means a new value was
 * stored. The tooltip and percentage are drawn before that write and therefore show the new value
 * from the next frame.
 */
#include "controls/opacity_row.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include <fmt/format.h>

#include "view/style.h"
#include "view/view_utilities.h"

namespace app {

namespace {

void opacity_square(float inner_factor, bool dark) {
    const int grey = dark ? 200 : 90;
    // Scales grey and alpha together: in the dark theme, 0.6 gives grey 120 with alpha 153.
    const auto scaled = [grey](float f) {
        const int c = int(std::lround(grey * f));
        return IM_COL32(c, c, c, int(std::lround(255 * f)));
    };
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float top = at.y + (ImGui::GetFrameHeight() - 14) / 2;
    draw->AddRectFilled(ImVec2(at.x, top), ImVec2(at.x + 14, top + 14), scaled(0.6f), 2.0f);
    draw->AddRectFilled(ImVec2(at.x + 1, top + 1), ImVec2(at.x + 13, top + 13), scaled(inner_factor), 2.0f);
    ImGui::Dummy(ImVec2(14, ImGui::GetFrameHeight()));
}

}  // namespace

bool opacity_row(float& value, bool dark) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Opacité");
    ImGui::SameLine();
    opacity_square(40.0f / 255.0f, dark);
    ImGui::SameLine();
    float copy = value;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Reserves room for the second square (14), the percentage (52) and three gaps. With 200
    // points left and a spacing of 8, the slider gets 110; in a narrow panel it stops shrinking at
    // 40.
    const float width = std::max(ImGui::GetContentRegionAvail().x - 14 - 52 - 3 * spacing, 40.0f);
    const SliderResponse response = thin_slider("opacity", copy, 0.05f, 1.0f, width, dark);
    hover_text(fmt::format("Opacité : {:.0f} %", value * 100).c_str());
    ImGui::SameLine();
    opacity_square(1.0f, dark);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(fmt::format("{:.0f} %", value * 100).c_str());
    if (!response.changed) return false;
    const float rounded = std::round(std::clamp(copy, 0.05f, 1.0f) * 100.0f) / 100.0f;
    // Dragging within one hundredth is no change: from 0.50, a slider at 0.503 rounds back to
    // 0.50. The negated comparison also rejects a NaN.
    if (!(std::abs(rounded - value) > 1.0f / 8388608.0f)) return false;
    value = rounded;
    return true;
}

}  // namespace app
