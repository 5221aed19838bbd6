#include "controls/shortcuts.h"

#include <array>

#include "platform/input.h"
#include "view/tools.h"

namespace app {

namespace {

using platform::Key;
using platform::KeyPattern;

enum class Test : std::uint8_t {
    Consume,  // removes the presses whose modifiers satisfy the pattern
    Press,    // any press of the key, whatever the modifiers; removes nothing
};

struct Shortcut {
    Key key;
    Test test;
    KeyPattern pattern;  // consuming tests only
    bool focus_clear;    // skipped while a text field holds the focus
    CommandId command;
};

constexpr KeyPattern kCtrl{true, false, false};
constexpr KeyPattern kCtrlShift{true, true, false};
constexpr KeyPattern kShift{false, true, false};
constexpr KeyPattern kNoCtrl{};

constexpr Shortcut consume(Key key, KeyPattern pattern, CommandId command) {
    return {key, Test::Consume, pattern, false, command};
}
constexpr Shortcut press(Key key, CommandId command, bool focus_clear = false) {
    return {key, Test::Press, {}, focus_clear, command};
}

// In order: a Ctrl+Maj pattern comes before the Ctrl pattern of the same key, since a Ctrl pattern
// ignores Maj (Ctrl+Maj+S must not save in place), and Maj+F3 before F3.
constexpr std::array kShortcuts = {
    consume(Key::Tab, kCtrlShift, "prev_tab"),
    consume(Key::Right, kCtrlShift, "rotate_cw"),
    consume(Key::Left, kCtrlShift, "rotate_ccw"),
    consume(Key::Up, kCtrlShift, "layer_front"),
    consume(Key::Down, kCtrlShift, "layer_back"),
    consume(Key::Up, kCtrl, "layer_forward"),
    consume(Key::Down, kCtrl, "layer_backward"),
    consume(Key::R, kCtrlShift, "apply_redactions"),
    consume(Key::Z, kCtrlShift, "redo"),
    consume(Key::Home, kCtrl, "first_page"),
    consume(Key::End, kCtrl, "last_page"),
    consume(Key::N, kCtrl, "new"),
    consume(Key::Q, kCtrl, "quit"),
    consume(Key::Num0, kCtrl, "fit_page"),
    consume(Key::Num1, kCtrl, "fit_width"),
    consume(Key::Num2, kCtrl, "zoom_100"),
    consume(Key::F3, kShift, "search_prev"),
    consume(Key::F3, kNoCtrl, "search_next"),
    press(Key::F11, "fullscreen"),
    consume(Key::Tab, kCtrl, "next_tab"),
    consume(Key::W, kCtrl, "close_tab"),
    consume(Key::O, kCtrl, "open"),
    consume(Key::P, kCtrl, "print"),
    consume(Key::S, kCtrlShift, "save_as"),
    consume(Key::S, kCtrl, "save"),
    consume(Key::Z, kCtrl, "undo"),
    consume(Key::Y, kCtrl, "redo"),
    consume(Key::F, kCtrl, "search"),
    consume(Key::Plus, kCtrl, "zoom_in"),
    consume(Key::Equals, kCtrl, "zoom_in"),
    consume(Key::Minus, kCtrl, "zoom_out"),
    press(Key::PageDown, "next_page", true),
    press(Key::PageUp, "prev_page", true),
    press(Key::Home, "first_page", true),
    press(Key::End, "last_page", true),
    press(Key::Delete, "delete_annotation", true),
    press(Key::Enter, "apply_redactions", true),
    press(Key::Escape, "escape"),
};

}  // namespace

std::optional<CommandId> read_shortcut_command(platform::FrameInput& input, bool text_focus) {
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.focus_clear && text_focus) continue;
        const bool matched = shortcut.test == Test::Consume ? input.consume_presses(shortcut.key, shortcut.pattern) > 0
                                                            : input.pressed(shortcut.key);
        if (matched) return shortcut.command;
    }
    // Letters typed into a field, or with a modifier held, never choose a tool.
    if (text_focus || input.modifiers.any()) return std::nullopt;
    if (const std::optional<Tool> tool = Tool::from_pressed_key(input)) return Tool::command_id(*tool);
    return std::nullopt;
}

}  // namespace app
