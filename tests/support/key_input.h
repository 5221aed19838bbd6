#pragma once
// Synthetic key input for the tests of the shortcut reader, the input queries and the keyboard
// step: modifier sets, key events and frames made of them.
//
//   platform::FrameInput in = test::frame_with({test::press(Key::S, test::kCtrl)}, test::kCtrl);

#include <vector>

#include "platform/input.h"

namespace test {

inline constexpr platform::Modifiers kNone{};
inline constexpr platform::Modifiers kCtrl{false, true, false, true};
inline constexpr platform::Modifiers kShift{false, false, true, false};
inline constexpr platform::Modifiers kAlt{true, false, false, false};
inline constexpr platform::Modifiers kCtrlShift{false, true, true, true};
inline constexpr platform::Modifiers kCtrlAlt{true, true, false, true};

inline platform::KeyEvent press(platform::Key key, platform::Modifiers m = kNone, bool repeat = false) {
    return {key, -1, true, repeat, m};
}

inline platform::KeyEvent release(platform::Key key, platform::Modifiers m = kNone) {
    return {key, -1, false, false, m};
}

// A frame holding `events`, with `held` as the modifier state once they had arrived.
inline platform::FrameInput frame_with(std::vector<platform::InputEvent> events, platform::Modifiers held = kNone) {
    platform::FrameInput input;
    input.events = std::move(events);
    input.modifiers = held;
    return input;
}

// Whether a press of `key` made with exactly `m` is still in the frame.
inline bool holds_press(const platform::FrameInput& input, platform::Key key, platform::Modifiers m) {
    for (const auto& event : input.events) {
        const auto* k = std::get_if<platform::KeyEvent>(&event);
        if (k != nullptr && k->pressed && k->key == key && k->modifiers == m) return true;
    }
    return false;
}

}  // namespace test
