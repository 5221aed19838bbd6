#include "controls/text_fields.h"

#include <imgui.h>

namespace app {

namespace {

// The toolkit asks for a larger buffer: the string grows and the toolkit writes into it.
int grow(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

}  // namespace

bool input_text(const char* label, std::string& text) {
    // data() of a std::string has room for the terminating NUL past size().
    return ImGui::InputText(label, text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize, grow, &text);
}

bool input_text_with_hint(const char* label, const char* hint, std::string& text) {
    return ImGui::InputTextWithHint(label, hint, text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                                    grow, &text);
}

bool input_text_multiline(const char* label, std::string& text, float width, float height) {
    return ImGui::InputTextMultiline(label, text.data(), text.capacity() + 1, ImVec2(width, height),
                                     ImGuiInputTextFlags_CallbackResize, grow, &text);
}

}  // namespace app
