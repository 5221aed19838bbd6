#include "controls/shortcuts.h"

#include <array>
#include <variant>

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

struct Matched {
    CommandId command;
    bool consumes;
};

// The command one press asks for, judged by the modifiers held when it was made: the first
// shortcut of the table that it satisfies, else the tool of its letter when no modifier was held.
std::optional<Matched> match_press(const platform::KeyEvent& press, bool text_focus) {
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.key != press.key || (shortcut.focus_clear && text_focus)) continue;
        const bool consumes = shortcut.test == Test::Consume;
        if (consumes && !shortcut.pattern.matches(press.modifiers)) continue;
        return Matched{shortcut.command, consumes};
    }
    // Letters typed into a field, or with a modifier held, never choose a tool.
    if (text_focus || press.modifiers.any()) return std::nullopt;
    if (const std::optional<Tool> tool = Tool::from_key(press.key)) {
        if (const std::optional<CommandId> command = Tool::command_id(*tool)) return Matched{*command, false};
    }
    return std::nullopt;
}

}  // namespace

std::vector<CommandId> read_shortcut_commands(platform::FrameInput& input, bool text_focus) {
    std::vector<CommandId> commands;
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < input.events.size(); ++i) {
        const auto* press = std::get_if<platform::KeyEvent>(&input.events[i]);
        if (press == nullptr || !press->pressed) continue;
        const std::optional<Matched> matched = match_press(*press, text_focus);
        if (!matched) continue;
        if (matched->consumes) taken.push_back(i);
        // The automatic repeats of a held key arriving within one frame act once.
        if (press->repeat && !commands.empty() && commands.back() == matched->command) continue;
        commands.push_back(matched->command);
    }
    input.remove_presses_at(taken);
    return commands;
}

std::optional<CommandId> read_shortcut_command(platform::FrameInput& input, bool text_focus) {
    const std::vector<CommandId> commands = read_shortcut_commands(input, text_focus);
    if (commands.empty()) return std::nullopt;
    return commands.front();
}

}  // namespace app
