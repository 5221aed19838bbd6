/*
 * Reduces one frame's input to flags, counts and ratios, and keeps nothing between calls. Key
 * tests on the event list judge a press by the modifiers stored with it, while held keys and the
 * Maj and Alt states returned with the results come from the frame's current state. Functions that
 * take a changeable input remove what they report, so they must run before other readers of those
 * keys, and a second call in the same frame finds nothing left.
 */
#include "view/input_queries.h"

#include <algorithm>
#include <initializer_list>
#include <variant>

#include "objects/element_clipboard.h"
#include "platform/input.h"

namespace app {

namespace {

using platform::FrameInput;
using platform::InputEvent;
using platform::Key;
using platform::KeyEvent;
using platform::Modifiers;

// The command modifier counts as Ctrl, so every test for "without Ctrl" built on this refuses it
// too.
bool ctrl_held(const Modifiers& m) { return m.ctrl || m.command; }

bool is_arrow(Key key) { return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down; }

// A press of one of `keys` made with modifiers that `allowed` accepts.
template <typename Allowed>
bool pressed_with(const FrameInput& input, std::initializer_list<Key> keys, Allowed allowed) {
    // One single event must meet all the conditions: Alt+Right followed by a plain Right still
    // counts, thanks to the second press.
    return std::any_of(input.events.begin(), input.events.end(), [&](const InputEvent& event) {
        const auto* key = std::get_if<KeyEvent>(&event);
        return key != nullptr && key->pressed && std::find(keys.begin(), keys.end(), key->key) != keys.end() &&
               allowed(key->modifiers);
    });
}

}  // namespace

ClipboardEvents input_clipboard_events(const FrameInput& input) {
    ClipboardEvents events;
    for (const InputEvent& event : input.events) {
        // The flags add up over the events, so a later event of another kind cannot clear them.
        events.copy = events.copy || std::holds_alternative<platform::CopyEvent>(event);
        events.cut = events.cut || std::holds_alternative<platform::CutEvent>(event);
        if (const auto* paste = std::get_if<platform::PasteEvent>(&event)) {
            events.paste_marker = events.paste_marker || paste->text == pdf::kCopiedElementsMarker;
        }
    }
    events.shift = input.modifiers.shift;
    return events;
}

SlideshowKeys input_slideshow_keys(const FrameInput& input) {
    // Judged on each press's own modifiers: a press made with Alt is nobody's full-screen key.
    const auto plain = [](const Modifiers& m) { return !m.alt && !ctrl_held(m); };
    // Ctrl is accepted here, but Alt still rules the press out.
    const auto any_ctrl = [](const Modifiers& m) { return !m.alt; };
    SlideshowKeys keys;
    keys.next = pressed_with(input, {Key::Right, Key::Down, Key::PageDown, Key::Space, Key::Enter}, plain);
    keys.previous = pressed_with(input, {Key::Left, Key::Up, Key::PageUp, Key::Backspace}, plain);
    keys.first = pressed_with(input, {Key::Home}, plain);
    keys.last = pressed_with(input, {Key::End}, plain);
    // Maj is not tested, so a plus typed as Maj with the equals key counts as well.
    keys.zoom_in = pressed_with(input, {Key::Plus, Key::Equals}, any_ctrl);
    keys.zoom_out = pressed_with(input, {Key::Minus}, any_ctrl);
    keys.fit = pressed_with(input, {Key::Num0}, plain);
    keys.laser = pressed_with(input, {Key::L}, plain);
    keys.leave = pressed_with(input, {Key::Escape}, any_ctrl);
    keys.fullscreen_key = pressed_with(input, {Key::F11}, any_ctrl);
    return keys;
}

ArrowKeys input_arrow_keys(const FrameInput& input) {
    ArrowKeys arrows;
    // Only Ctrl is refused; arrows pressed with Maj or Alt count.
    arrows.pressed = pressed_with(input, {Key::Left, Key::Right, Key::Up, Key::Down},
                                  [](const Modifiers& m) { return !ctrl_held(m); });
    arrows.held = input.key_down(Key::Left) || input.key_down(Key::Right) || input.key_down(Key::Up) ||
                  input.key_down(Key::Down);
    return arrows;
}

ArrowPresses input_take_arrow_presses(FrameInput& input) {
    ArrowPresses presses;
    // Releases match the filter too, so they leave the input with their presses.
    const auto taken = input.take_key_events(
        [](const KeyEvent& event) { return is_arrow(event.key) && !ctrl_held(event.modifiers); });
    for (const KeyEvent& event : taken) {
        // Releases are removed but not counted: a press, one repeat and a release of the same
        // arrow give 2.
        if (!event.pressed) continue;
        switch (event.key) {
            case Key::Left: ++presses.left; break;
            case Key::Right: ++presses.right; break;
            case Key::Up: ++presses.up; break;
            case Key::Down: ++presses.down; break;
            default: break;
        }
    }
    presses.shift = input.modifiers.shift;
    presses.alt = input.modifiers.alt;
    return presses;
}

bool input_close_requested(const FrameInput& input) { return input.close_requested; }

PointerState input_pointer_state(const FrameInput& input) {
    return {std::any_of(input.buttons_down.begin(), input.buttons_down.end(), [](bool down) { return down; }),
            input.delta_time};
}

bool input_space_held(const FrameInput& input) { return input.key_down(Key::Space); }

float input_zoom_factor(const FrameInput& input) {
    float factor = 1.0f;
    for (const InputEvent& event : input.events) {
        // Ratios multiply: 1.1 and then 1.2 in one frame give 1.32.
        if (const auto* zoom = std::get_if<platform::ZoomEvent>(&event)) factor *= zoom->ratio;
    }
    return factor;
}

// All matching presses are removed at once, so several in one frame still count as a single
// request.
bool input_consume_ctrl_enter(FrameInput& input) { return input.consume_presses(Key::Enter, {true, false, false}) > 0; }

bool input_escape_pressed(const FrameInput& input) { return input.pressed(Key::Escape); }

bool input_enter_pressed(const FrameInput& input) { return input.pressed(Key::Enter); }

double input_take_up_down_steps(FrameInput& input) {
    const std::size_t up = input.consume_presses(Key::Up, {});
    const std::size_t down = input.consume_presses(Key::Down, {});
    // Converted before subtracting, because the counts are unsigned and would wrap: 1 Haut and 3
    // Bas give -2.
    return static_cast<double>(up) - static_cast<double>(down);
}

}  // namespace app
