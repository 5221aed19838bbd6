#pragma once
// The three kinds of text inside dialogs: headings (strong), help and hints (weak), and errors or
// unavailability (red, RGB 220, 38, 38).
//
// Wrapped texts end at a given width from where they start, never at the window's edge: a dialog
// measures its window from its content, and text wrapped at the edge of a window that has not
// measured itself yet comes out one word a line, tall enough to have the dialog placed far above
// the centre of the screen.

#include <imgui.h>

#include <string_view>

namespace app {

// The width of a dialog's wrapped notes, unless its layout gives another.
inline constexpr float kDialogTextWidth = 420.0f;

inline void strong_text(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

namespace detail {
inline void coloured_text(std::string_view text, const ImVec4& colour, float wrap_width) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    if (wrap_width > 0) ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap_width);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (wrap_width > 0) ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}
}  // namespace detail

// On one line unless `wrap_width` is given.
inline void weak_text(std::string_view text, float wrap_width = 0) {
    detail::coloured_text(text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), wrap_width);
}

inline void red_text(std::string_view text, float wrap_width = kDialogTextWidth) {
    detail::coloured_text(text, ImVec4(220 / 255.0f, 38 / 255.0f, 38 / 255.0f, 1.0f), wrap_width);
}

}  // namespace app
