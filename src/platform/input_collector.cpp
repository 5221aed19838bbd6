/*
 * Gathers window callbacks into `next_`, which holds both the ordered events and the running state
 * of keys, buttons, pointer and modifiers. A key callback first settles the modifiers, then finds
 * the logical key, updates the held state and queues the event, followed by any clipboard request
 * it stands for. Callbacks that add something also raise `pending_`. take_frame hands out a copy
 * of `next_` and clears only what belongs to a single frame.
 */
#include "platform/input_collector.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Keys that print nothing, and the keypad, whose keys mean the same under every layout.
Key fixed_key(int native_key) {
    // Relies on F1 to F12 being consecutive in both enumerations; F13 and above fall through to
    // Unknown.
    if (native_key >= GLFW_KEY_F1 && native_key <= GLFW_KEY_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (native_key - GLFW_KEY_F1));
    }
    if (native_key >= GLFW_KEY_KP_0 && native_key <= GLFW_KEY_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (native_key - GLFW_KEY_KP_0));
    }
    switch (native_key) {
        case GLFW_KEY_TAB: return Key::Tab;
        case GLFW_KEY_LEFT: return Key::Left;
        case GLFW_KEY_RIGHT: return Key::Right;
        case GLFW_KEY_UP: return Key::Up;
        case GLFW_KEY_DOWN: return Key::Down;
        case GLFW_KEY_HOME: return Key::Home;
        case GLFW_KEY_END: return Key::End;
        case GLFW_KEY_PAGE_UP: return Key::PageUp;
        case GLFW_KEY_PAGE_DOWN: return Key::PageDown;
        case GLFW_KEY_INSERT: return Key::Insert;
        case GLFW_KEY_DELETE: return Key::Delete;
        case GLFW_KEY_BACKSPACE: return Key::Backspace;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return Key::Enter;
        case GLFW_KEY_ESCAPE: return Key::Escape;
        case GLFW_KEY_SPACE: return Key::Space;
        case GLFW_KEY_KP_ADD: return Key::Plus;
        case GLFW_KEY_KP_SUBTRACT: return Key::Minus;
        case GLFW_KEY_KP_EQUAL: return Key::Equals;
        default: return Key::Unknown;
    }
}

// Upper and lower case give the same key. Nothing is returned for other characters, so that
// logical_key can go on to its fallbacks.
std::optional<Key> key_from_character(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
    if (c == '+') return Key::Plus;
    if (c == '=') return Key::Equals;
    if (c == '-') return Key::Minus;
    return std::nullopt;
}

bool is_modifier_key(int native_key) {
    switch (native_key) {
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT:
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL:
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT:
        case GLFW_KEY_LEFT_SUPER:
        case GLFW_KEY_RIGHT_SUPER: return true;
        default: return false;
    }
}

Modifiers modifiers_from_bits(int mods) {
    Modifiers modifiers;
    modifiers.shift = (mods & GLFW_MOD_SHIFT) != 0;
    modifiers.ctrl = (mods & GLFW_MOD_CONTROL) != 0;
    modifiers.alt = (mods & GLFW_MOD_ALT) != 0;
    // Derived from Ctrl alone; the Super bit is not read.
    modifiers.command = modifiers.ctrl;
    return modifiers;
}

}  // namespace

// Notches multiply: two up give 1.1 * 1.1 = 1.21, one down about 0.91, and none gives 1, which
// changes nothing. Equal turns up and down cancel out.
float zoom_ratio_of_wheel(float notches) { return std::pow(kZoomPerWheelNotch, notches); }

Key logical_key(int native_key, const char* layout_name) {
    // Fixed keys come first, so keypad 1 is Num1 whatever name the layout gives it.
    if (Key key = fixed_key(native_key); key != Key::Unknown) return key;
    // Only one-byte names are looked up. An "é" takes two bytes in UTF-8, so the key at GLFW_KEY_2
    // that prints it goes on to the digit row and becomes Num2.
    if (layout_name != nullptr && std::strlen(layout_name) == 1) {
        if (auto key = key_from_character(layout_name[0])) return *key;
    }
    const bool digit_row = native_key >= GLFW_KEY_0 && native_key <= GLFW_KEY_9;
    if (digit_row) return static_cast<Key>(static_cast<int>(Key::Num0) + (native_key - GLFW_KEY_0));
    // Without a layout name (no keyboard map available) a letter key is taken at its position.
    if (layout_name == nullptr && native_key >= GLFW_KEY_A && native_key <= GLFW_KEY_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (native_key - GLFW_KEY_A));
    }
    return Key::Unknown;
}

InputCollector::InputCollector(KeyNamer namer, ClipboardReader clipboard)
    : namer_(std::move(namer)), clipboard_(std::move(clipboard)) {}

void InputCollector::push(InputEvent event) {
    next_.events.push_back(std::move(event));
    pending_ = true;
}

// Runs after the bits of `mods` have been stored and overrides them for the key that moved. Super
// keys change nothing here.
void InputCollector::track_modifier(int native_key, bool down) {
    // Some window systems report a modifier key's own press without its bit: track it by key.
    switch (native_key) {
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT: next_.modifiers.shift = down; break;
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL: next_.modifiers.ctrl = down; break;
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT: next_.modifiers.alt = down; break;
        default: break;
    }
    // Derived again, as Ctrl may just have changed.
    next_.modifiers.command = next_.modifiers.ctrl;
}

void InputCollector::on_key(int native_key, int scancode, int action, int mods) {
    next_.modifiers = modifiers_from_bits(mods);
    const bool down = action != GLFW_RELEASE;
    // Modifier keys produce no KeyEvent, only new state. As push() is not reached, `pending_` is
    // raised by hand.
    if (is_modifier_key(native_key)) {
        track_modifier(native_key, down);
        pending_ = true;
        return;
    }
    KeyEvent event;
    event.native_key = native_key;
    event.pressed = down;
    event.repeat = action == GLFW_REPEAT;
    event.modifiers = next_.modifiers;
    if (down) {
        auto held = held_.find(native_key);
        // A repeat finds the key stored by its first press, so changing layout during a hold does
        // not change the key. The namer is asked only for a code not yet held; without a namer,
        // letters go by position.
        event.key = held != held_.end() ? held->second : logical_key(native_key, namer_ ? namer_(native_key, scancode) : nullptr);
        held_[native_key] = event.key;
        next_.keys_down[FrameInput::index(event.key)] = true;
    } else {
        auto held = held_.find(native_key);
        event.key = held != held_.end() ? held->second : logical_key(native_key, namer_ ? namer_(native_key, scancode) : nullptr);
        // Erased before the scan below, or the released key would count as still held by itself.
        if (held != held_.end()) held_.erase(held);
        bool still_held = false;
        // Two physical keys can give one logical key: with main-row 1 and keypad 1 both held,
        // releasing one leaves Num1 down.
        for (const auto& [other, key] : held_) still_held = still_held || key == event.key;
        next_.keys_down[FrameInput::index(event.key)] = still_held;
        next_.released[FrameInput::index(event.key)] = true;
    }
    // Pushes a copy, since `event` is still read below. The key event therefore comes before the
    // clipboard request it causes.
    push(event);

    // The clipboard requests that the keys stand for: Ctrl+C, Ctrl+X, Ctrl+V by the letters they
    // produce, Ctrl+Maj+V (the paste in place), and the older Ctrl+Inser and Maj+Inser. Maj+Suppr
    // stays a plain Suppr press: it deletes the selection, and a cut on top would act twice.
    if (!down) return;
    const Modifiers& m = event.modifiers;
    const bool ctrl_only = m.ctrl && !m.shift && !m.alt;
    const bool shift_only = m.shift && !m.ctrl && !m.alt;
    if (ctrl_only && (event.key == Key::C || event.key == Key::Insert)) {
        push(CopyEvent{});
    } else if (ctrl_only && event.key == Key::X) {
        push(CutEvent{});
    } else if ((m.ctrl && !m.alt && event.key == Key::V) || (shift_only && event.key == Key::Insert)) {
        // Repeats get here too, so holding Ctrl+V queues a paste per repeat, each with the
        // clipboard read at that moment. Without a reader the text is empty.
        push(PasteEvent{clipboard_ ? clipboard_() : std::string()});
    }
}

void InputCollector::on_char(unsigned int codepoint) {
    // Control characters and DEL are not text; keys such as Backspace arrive through on_key.
    if (codepoint < 0x20 || codepoint == 0x7F) return;
    push(TextEvent{static_cast<char32_t>(codepoint)});
}

void InputCollector::on_pointer_moved(Point position) {
    next_.pointer = position;
    push(PointerMoveEvent{position});
}

void InputCollector::on_pointer_left() {
    next_.pointer.reset();
    push(PointerLeftEvent{});
}

void InputCollector::on_button(int button, int action, int mods) {
    // The button indexes `buttons_down`, which has five entries; others are dropped without waking
    // a frame.
    if (button < 0 || button >= static_cast<int>(kPointerButtons)) return;
    next_.modifiers = modifiers_from_bits(mods);
    const bool down = action == GLFW_PRESS;
    next_.buttons_down[static_cast<std::size_t>(button)] = down;
    push(PointerButtonEvent{button, down, next_.modifiers});
}

void InputCollector::on_scroll(double dx, double dy) {
    // GLFW's scroll callback carries no modifiers, so this uses those left by the last key or
    // button callback. Sideways movement is dropped while zooming.
    if (next_.modifiers.ctrl || next_.modifiers.command) {
        // Ctrl with the wheel zooms. GLFW reports no pinch gestures of its own; touch-pad drivers
        // that turn a pinch into Ctrl+wheel zoom through here too.
        push(ZoomEvent{zoom_ratio_of_wheel(static_cast<float>(dy))});
        return;
    }
    push(ScrollEvent{static_cast<float>(dx), static_cast<float>(dy), next_.modifiers});
}

void InputCollector::on_close_requested() {
    next_.close_requested = true;
    pending_ = true;
}

void InputCollector::on_drop(std::vector<std::filesystem::path> paths) {
    // Appended, so two drops within one frame are both kept.
    for (auto& path : paths) next_.dropped_files.push_back(std::move(path));
    pending_ = true;
}

void InputCollector::on_window_changed() { pending_ = true; }

void InputCollector::on_focus(bool focused) {
    // Held keys are not cleared here: GLFW sends releases for pressed keys when the window loses
    // focus, and those come through on_key.
    next_.focused = focused;
    pending_ = true;
}

FrameInput InputCollector::take_frame(double time, float delta_time) {
    // A copy, not a move, because the held state must stay in `next_`: a key pressed in one frame
    // and kept down has no event in the next, yet its `keys_down` entry is still true.
    FrameInput frame = next_;
    // Must be read before `pending_` is reset below.
    frame.arrived = pending_;
    frame.time = time;
    frame.delta_time = delta_time;
    // Events, one-off requests and per-frame marks go with the frame; the state carries on.
    next_.events.clear();
    next_.dropped_files.clear();
    next_.close_requested = false;
    next_.released = {};
    pending_ = false;
    return frame;
}

}  // namespace platform
