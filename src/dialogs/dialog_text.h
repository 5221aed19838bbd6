#pragma once
// The three kinds of text inside dialogs: headings (strong), help and hints (weak), and errors or
// unavailability (red, RGB 220, 38, 38).

#include <imgui.h>

#include <string_view>

namespace app {

inline void strong_text(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

inline void weak_text(std::string_view text, bool wrapped = false) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    if (wrapped) ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (wrapped) ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

inline void red_text(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(220 / 255.0f, 38 / 255.0f, 38 / 255.0f, 1.0f));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace app
