/*
 * Draws the rotation row and turns what the user does in it into at most one new angle per frame.
 * The caller keeps the text and the editing flag between frames: while the field is active its
 * text is left alone, otherwise it is rewritten from the current angle. Typed text and the
 * 15-degree buttons go through fold_angle, and the caller applies the result.
 */
#include "controls/rotation_buttons.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <imgui.h>

#include "view/text_values.h"
#include "view/style.h"
#include "view/page_transform.h"

namespace app {

namespace {

constexpr float kFieldWidth = 46.0f;
constexpr float kStep = 15.0f;
constexpr std::string_view kDegree = "°";
// Room for any angle the user can reasonably type; the field's buffer is this size.
constexpr std::size_t kTextCapacity = 32;

}  // namespace

// The suffix is removed by its size in bytes, since "°" takes two in UTF-8.
std::optional<float> parse_angle_text(std::string_view text) {
    text = trim(text);
    while (text.ends_with(kDegree)) text.remove_suffix(kDegree.size());
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    return parse_finite<float>(number);
}

std::optional<float> rotation_buttons(std::string& angle_text, bool& editing, float current_angle) {
    std::optional<float> result;
    ImGui::PushID("rotation");
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Rotation");
    ImGui::SameLine();
    // `editing` still holds last frame's answer here. Rewriting the text while the user types
    // would undo each keystroke.
    if (!editing) angle_text = fmt::format("{:.0f}", current_angle);
    std::array<char, kTextCapacity> buffer{};
    // copy() writes no terminator. The zeroed buffer and the byte held back provide it, so at most
    // 31 bytes are shown.
    angle_text.copy(buffer.data(), buffer.size() - 1);
    ImGui::SetNextItemWidth(kFieldWidth);
    if (ImGui::InputText("##angle", buffer.data(), buffer.size())) angle_text = buffer.data();
    editing = ImGui::IsItemActive();
    // Applied when the field is left, not at each keystroke. Text that does not parse gives no
    // angle, and the next frame shows the current one again.
    if (ImGui::IsItemDeactivated()) {
        if (const auto typed = parse_angle_text(angle_text)) result = fold_angle(*typed);
    }
    ImGui::SameLine();
    ImGui::TextUnformatted("°");
    ImGui::SameLine();
    if (ImGui::Button("\u221215°")) result = fold_angle(current_angle - kStep);
    hover_text("Tourner de 15° vers la droite");
    ImGui::SameLine();
    // Positive angles turn to the left. From 170 this gives 185, folded to −175.
    if (ImGui::Button("+15°")) result = fold_angle(current_angle + kStep);
    hover_text("Tourner de 15° vers la gauche");
    ImGui::SameLine();
    if (ImGui::Button("0°")) result = 0.0f;
    hover_text("Remettre droit");
    ImGui::PopID();
    return result;
}

}  // namespace app
