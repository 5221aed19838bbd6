#include "platform/imgui_input.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/imgui_keys.h"

namespace platform {

namespace {

bool button_pressed_in(const FrameInput& input, int button) {
    return std::any_of(input.events.begin(), input.events.end(), [button](const InputEvent& event) {
        const auto* click = std::get_if<PointerButtonEvent>(&event);
        return click != nullptr && click->pressed && click->button == button;
    });
}

}  // namespace

void ImGuiInput::read_toolkit_state(FrameInput& input) const {
    // A text field that was active in the last frame has asked for text input; io.WantTextInput
    // only takes that request over in the next NewFrame.
    input.text_focus = GImGui->WantTextInputNextFrame == 1;
    input.number_typing = GImGui->TempInputId != 0 && GImGui->ActiveId == GImGui->TempInputId;
}

bool ImGuiInput::hidden(Key key) const {
    return std::any_of(hidden_.begin(), hidden_.end(), [key](const Hidden& h) { return h.key == key; });
}

void ImGuiInput::hide(const FrameInput& input, Key key) {
    // Another press of the same key left in the input (with other modifiers) keeps it visible.
    if (key == Key::Unknown || input.pressed(key) || hidden(key)) return;
    hidden_.push_back({key, frame_});
}

void ImGuiInput::feed(FrameInput& input) {
    ++frame_;
    ImGuiIO& io = ImGui::GetIO();
    // A key hidden in an earlier frame shows again once it has been released.
    std::erase_if(hidden_, [&](const Hidden& h) {
        return h.since_frame < frame_ && (input.released[FrameInput::index(h.key)] || !input.key_down(h.key));
    });
    for (Key key : input.removed_presses()) hide(input, key);

    for (std::size_t k = 1; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const int slot = imgui_key_index(key);
        if (slot < 0) continue;
        io.KeysDown[slot] = !hidden(key) && (input.key_down(key) || input.pressed(key));
    }
    io.KeyCtrl = input.modifiers.ctrl;
    io.KeyShift = input.modifiers.shift;
    io.KeyAlt = input.modifiers.alt;
    io.KeySuper = false;

    io.MousePos = input.pointer ? ImVec2(input.pointer->x, input.pointer->y) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int b = 0; b < static_cast<int>(kPointerButtons); ++b) {
        io.MouseDown[b] = input.buttons_down[static_cast<std::size_t>(b)] || button_pressed_in(input, b);
    }
    for (const InputEvent& event : input.events) {
        if (const auto* scroll = std::get_if<ScrollEvent>(&event)) {
            io.MouseWheel += scroll->dy;
            io.MouseWheelH += scroll->dx;
        } else if (const auto* text = std::get_if<TextEvent>(&event)) {
            io.AddInputCharacter(static_cast<unsigned int>(text->codepoint));
        }
    }

    io.DisplaySize = ImVec2(input.screen_size.x, input.screen_size.y);
    io.DisplayFramebufferScale = ImVec2(input.pixels_per_point, input.pixels_per_point);
    io.DeltaTime = std::max(input.delta_time, 1.0e-4f);
    input.attach_retraction(this);
}

void ImGuiInput::retract(const FrameInput& input, Key key) {
    if (input.pressed(key)) return;
    hide(input, key);
    const int slot = imgui_key_index(key);
    if (slot < 0) return;
    // The toolkit frame has already taken the key as down: make it read as never pressed.
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[slot] = false;
    io.KeysDownDuration[slot] = -1.0f;
    io.KeysDownDurationPrev[slot] = -1.0f;
}

}  // namespace platform
