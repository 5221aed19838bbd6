#include "platform/imgui_input.h"

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <optional>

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
    // Its presses still waiting were this frame's, removed by the program: the toolkit never gets them.
    std::erase_if(waiting_, [key](const InputEvent& event) {
        const auto* k = std::get_if<KeyEvent>(&event);
        return k != nullptr && k->key == key && k->pressed;
    });
}

Modifiers ImGuiInput::take_key_and_text_events(const FrameInput& input) {
    ImGuiIO& io = ImGui::GetIO();
    std::vector<InputEvent> queue = std::move(waiting_);
    waiting_.clear();
    for (const InputEvent& event : input.events) {
        if (std::holds_alternative<KeyEvent>(event) || std::holds_alternative<TextEvent>(event)) queue.push_back(event);
    }
    std::array<bool, kKeyCount> pressed_now{};
    std::optional<Modifiers> press_modifiers;  // of the presses taken in this frame
    std::optional<Modifiers> last_modifiers;   // of the last key event taken
    std::size_t taken = 0;
    for (; taken < queue.size(); ++taken) {
        if (const auto* text = std::get_if<TextEvent>(&queue[taken])) {
            io.AddInputCharacter(static_cast<unsigned int>(text->codepoint));
            continue;
        }
        const KeyEvent& key = std::get<KeyEvent>(queue[taken]);
        const std::size_t k = FrameInput::index(key.key);
        if (key.key == Key::Unknown) continue;
        if (hidden(key.key)) {
            if (!key.pressed) down_[k] = false;
            continue;
        }
        if (key.pressed) {
            if (pressed_now[k] || (press_modifiers && *press_modifiers != key.modifiers)) break;
            pressed_now[k] = true;
            press_modifiers = key.modifiers;
            down_[k] = true;
        } else {
            if (pressed_now[k]) break;  // released in the frame of its press: up in the next one
            down_[k] = false;
        }
        last_modifiers = key.modifiers;
    }
    waiting_.assign(std::make_move_iterator(queue.begin() + static_cast<std::ptrdiff_t>(taken)),
                    std::make_move_iterator(queue.end()));
    if (waiting_.empty()) {
        // Everything told: the window's own record of held keys is the truth from here on, with
        // the presses of this frame down for it in any case.
        for (std::size_t k = 0; k < kKeyCount; ++k) down_[k] = input.keys_down[k] || pressed_now[k];
        return press_modifiers.value_or(input.modifiers);
    }
    return press_modifiers.value_or(last_modifiers.value_or(input.modifiers));
}

void ImGuiInput::feed(FrameInput& input) {
    ++frame_;
    ImGuiIO& io = ImGui::GetIO();
    // A key hidden in an earlier frame shows again once it has been released.
    std::erase_if(hidden_, [&](const Hidden& h) {
        return h.since_frame < frame_ && (input.released[FrameInput::index(h.key)] || !input.key_down(h.key));
    });
    for (Key key : input.removed_presses()) hide(input, key);

    const Modifiers modifiers = take_key_and_text_events(input);
    for (std::size_t k = 1; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const int slot = imgui_key_index(key);
        if (slot < 0) continue;
        io.KeysDown[slot] = !hidden(key) && down_[k];
    }
    io.KeyCtrl = modifiers.ctrl;
    io.KeyShift = modifiers.shift;
    io.KeyAlt = modifiers.alt;
    io.KeySuper = false;

    io.MousePos = input.pointer ? ImVec2(input.pointer->x, input.pointer->y) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int b = 0; b < static_cast<int>(kPointerButtons); ++b) {
        io.MouseDown[b] = input.buttons_down[static_cast<std::size_t>(b)] || button_pressed_in(input, b);
    }
    for (const InputEvent& event : input.events) {
        if (const auto* scroll = std::get_if<ScrollEvent>(&event)) {
            io.MouseWheel += scroll->dy;
            io.MouseWheelH += scroll->dx;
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
    down_[FrameInput::index(key)] = false;
    const int slot = imgui_key_index(key);
    if (slot < 0) return;
    // The toolkit frame has already taken the key as down: make it read as never pressed.
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[slot] = false;
    io.KeysDownDuration[slot] = -1.0f;
    io.KeysDownDurationPrev[slot] = -1.0f;
}

}  // namespace platform
