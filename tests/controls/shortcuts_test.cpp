/*
 * Checks how key presses in a frame's input become command names. A single table of key
 * combinations drives most tests: each takes rows from it, builds a frame holding the presses,
 * reads it through the shortcut reader, then looks at both the command and what is left in the
 * input. Reading can change the frame, so the checks on remaining presses come after the read. The
 * last part sends the same rows through the input collector with a simulated AZERTY layout, which
 * ties the shortcuts to the letter printed on a key and not to its position.
 */
#include "controls/shortcuts.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/input_collector.h"
#include "support/key_input.h"

namespace {

using platform::FrameInput;
using platform::Key;
using platform::KeyEvent;
using platform::Modifiers;
using test::frame_with;
using test::kAlt;
using test::kCtrl;
using test::kCtrlAlt;
using test::kCtrlShift;
using test::kNone;
using test::kShift;
using test::press;

// The window's shortcuts, one entry per key combination, in the order the reader must test them.
struct Row {
    // Used only to label failures. It is not unique: the eight tool letters share 39.
    int number;
    Key key;
    Modifiers modifiers;
    // Several rows may give the same command: "redo" comes from both Ctrl+Shift+Z and Ctrl+Y.
    std::string command;
    bool consumes;     // the press is taken out of the input
    bool focus_clear;  // ignored while a text field has the focus
};

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// Where one key has several rows, the one naming more modifiers comes first. Shift is ignored by a
// pattern that does not name it, so Ctrl+Shift+S also fits the Ctrl+S row: tested in the other
// order it would give "save" instead of "save_as".
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {1, Key::Tab, kCtrlShift, "prev_tab", true, false},
        {2, Key::Right, kCtrlShift, "rotate_cw", true, false},
        {3, Key::Left, kCtrlShift, "rotate_ccw", true, false},
        {4, Key::Up, kCtrlShift, "layer_front", true, false},
        {5, Key::Down, kCtrlShift, "layer_back", true, false},
        {6, Key::Up, kCtrl, "layer_forward", true, false},
        {7, Key::Down, kCtrl, "layer_backward", true, false},
        {8, Key::R, kCtrlShift, "apply_redactions", true, false},
        {9, Key::Z, kCtrlShift, "redo", true, false},
        {10, Key::Home, kCtrl, "first_page", true, false},
        {11, Key::End, kCtrl, "last_page", true, false},
        {12, Key::N, kCtrl, "new", true, false},
        {13, Key::Q, kCtrl, "quit", true, false},
        {14, Key::Num0, kCtrl, "fit_page", true, false},
        {15, Key::Num1, kCtrl, "fit_width", true, false},
        {16, Key::Num2, kCtrl, "zoom_100", true, false},
        {17, Key::F3, kShift, "search_prev", true, false},
        {18, Key::F3, kNone, "search_next", true, false},
        {19, Key::F11, kNone, "fullscreen", false, false},
        {20, Key::Tab, kCtrl, "next_tab", true, false},
        {21, Key::W, kCtrl, "close_tab", true, false},
        {22, Key::O, kCtrl, "open", true, false},
        {23, Key::P, kCtrl, "print", true, false},
        {24, Key::S, kCtrlShift, "save_as", true, false},
        {25, Key::S, kCtrl, "save", true, false},
        {26, Key::Z, kCtrl, "undo", true, false},
        {27, Key::Y, kCtrl, "redo", true, false},
        {28, Key::F, kCtrl, "search", true, false},
        {29, Key::Plus, kCtrl, "zoom_in", true, false},
        {30, Key::Equals, kCtrl, "zoom_in", true, false},
        {31, Key::Minus, kCtrl, "zoom_out", true, false},
        {32, Key::PageDown, kNone, "next_page", false, true},
        {33, Key::PageUp, kNone, "prev_page", false, true},
        {34, Key::Home, kNone, "first_page", false, true},
        {35, Key::End, kNone, "last_page", false, true},
        {36, Key::Delete, kNone, "delete_annotation", false, true},
        {37, Key::Enter, kNone, "apply_redactions", false, true},
        {38, Key::Escape, kNone, "escape", false, false},
        {39, Key::V, kNone, "tool_select", false, true},
        {39, Key::T, kNone, "tool_text", false, true},
        {39, Key::H, kNone, "tool_hand", false, true},
        {39, Key::S, kNone, "tool_highlight", false, true},
        {39, Key::N, kNone, "tool_note", false, true},
        {39, Key::X, kNone, "tool_freetext", false, true},
        {39, Key::D, kNone, "tool_ink", false, true},
        {39, Key::E, kNone, "tool_edittext", false, true},
    };
    return table;
}

// Both parts are needed to tell rows apart, since neither the number nor the command is unique.
std::string name(const Row& row) { return "row " + std::to_string(row.number) + " " + row.command; }

// Copies the command into a string so that tests can compare it with the table. The input is
// passed by reference because a consuming shortcut removes its press from it; a second read of the
// same frame can therefore answer differently.
std::optional<std::string> read(FrameInput& input, bool text_focus = false) {
    const auto command = app::read_shortcut_command(input, text_focus);
    if (!command) return std::nullopt;
    return std::string(*command);
}

// Looks for the press by key and modifiers only; the other fields of the event play no part.
bool holds_press(const FrameInput& input, const KeyEvent& wanted) {
    return test::holds_press(input, wanted.key, wanted.modifiers);
}

TEST(ShortcutReader, EachShortcutGivesItsCommandAndOnlyConsumingTestsTakeThePress) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(name(row));
        const KeyEvent key = press(row.key, row.modifiers);
        // The modifiers are given twice: on the press itself and as the state still held at the
        // end of the frame.
        FrameInput input = frame_with({key}, row.modifiers);
        EXPECT_EQ(read(input), row.command);
        // Must follow the read. Ctrl+S is gone from the input by now, while F11 and PageDown are
        // still there for other readers.
        EXPECT_EQ(holds_press(input, key), !row.consumes);
    }
}

// Runs every ordered pair of different rows, 46 × 45 = 2070 frames. Commands must follow the
// presses and not the table: Ctrl+S then Ctrl+Shift+S gives "save", "save_as", although the table
// tests them the other way round.
TEST(ShortcutReader, EveryPressOfAFrameGivesItsCommandInTheOrderPressed) {
    const auto& table = rows();
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::size_t j = 0; j < table.size(); ++j) {
            const Row& first = table[i];
            const Row& second = table[j];
            // The same combination twice in a frame counts as a repeat and gives one command,
            // which has its own test below. Two different combinations for one command, such as
            // rows 9 and 27, must still give it twice.
            if (i == j) continue;
            SCOPED_TRACE(name(first) + " then " + name(second));
            const KeyEvent first_key = press(first.key, first.modifiers);
            const KeyEvent second_key = press(second.key, second.modifiers);
            // No modifier is held once the frame's presses are in: each press keeps its own.
            FrameInput input = frame_with({first_key, second_key});
            EXPECT_EQ(app::read_shortcut_commands(input, false),
                      (std::vector<app::CommandId>{first.command, second.command}));
            // Each press is kept or taken by its own row, whatever the other one does: with F11
            // then Ctrl+S, only Ctrl+S leaves the input.
            EXPECT_EQ(holds_press(input, first_key), !first.consumes);
            EXPECT_EQ(holds_press(input, second_key), !second.consumes);
        }
    }
}

TEST(ShortcutReader, WithTextFocusOnlyTheAllowedRowsAnswerAndTheRestStaysWithTheField) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(name(row));
        const KeyEvent key = press(row.key, row.modifiers);
        FrameInput input = frame_with({key}, row.modifiers);
        const auto command = read(input, true);
        // For these rows the press must also survive, because the field needs it: Delete or the
        // letter V has to reach the text being edited.
        if (row.focus_clear) {
            EXPECT_EQ(command, std::nullopt);
            EXPECT_TRUE(holds_press(input, key));
        } else {
            EXPECT_EQ(command, row.command);
            // Answering does not imply taking: F11 and Escape give their commands during text
            // entry and still remain in the input.
            EXPECT_EQ(holds_press(input, key), !row.consumes);
        }
    }
}

TEST(ShortcutReader, ModifiersAPatternDoesNotNameAreIgnoredButCtrlIsNot) {
    struct Case {
        Key key;
        Modifiers modifiers;
        // No value means that the combination must give no command at all.
        std::optional<std::string> want;
    };
    // An extra Shift or Alt does not stop the shortcuts listed here. An extra Ctrl stops F3, whose
    // row takes its press, but not PageDown or F11, whose rows leave theirs in the input. A
    // modifier that the row does name is required, so Right with Ctrl alone does not rotate.
    const Case cases[] = {
        {Key::S, kCtrlAlt, "save"},
        {Key::N, kCtrlShift, "new"},
        {Key::F3, kAlt, "search_next"},
        {Key::F3, kCtrl, std::nullopt},
        {Key::Right, kCtrl, std::nullopt},
        {Key::Left, kNone, std::nullopt},
        {Key::PageDown, kCtrl, "next_page"},
        {Key::Delete, kShift, "delete_annotation"},
        {Key::F11, kCtrl, "fullscreen"},
        {Key::Equals, kCtrlShift, "zoom_in"},  // "+" typed as Maj+"=" on many layouts
        {Key::C, kCtrl, std::nullopt},         // copy is a clipboard event, not a shortcut
        {Key::Tab, kNone, std::nullopt},
    };
    for (const Case& c : cases) {
        // The key is printed as its number, and the modifiers are added because F3 appears twice
        // in the list.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.key) << " alt=" << c.modifiers.alt
                                        << " ctrl=" << c.modifiers.ctrl << " shift=" << c.modifiers.shift);
        FrameInput input = frame_with({press(c.key, c.modifiers)}, c.modifiers);
        EXPECT_EQ(read(input), c.want);
    }
}

TEST(ShortcutReader, ToolLettersNeedNoModifierWhenPressed) {
    FrameInput both = frame_with({press(Key::E), press(Key::V)});
    // E comes first because it was pressed first, although V stands earlier in the table.
    EXPECT_EQ(app::read_shortcut_commands(both, false), (std::vector<app::CommandId>{"tool_edittext", "tool_select"}));
    // Tool letters do not consume their press, so both events remain.
    EXPECT_EQ(both.events.size(), 2u);

    // Tool letters are stricter than PageDown or Delete: any one of Shift, Ctrl or Alt blocks
    // them. Without this, Ctrl+V would also select a tool.
    for (Modifiers held : {kShift, kCtrl, kAlt}) {
        FrameInput input = frame_with({press(Key::V, held)}, held);
        EXPECT_EQ(read(input), std::nullopt);
        // Released before the frame ended: the press still had it.
        FrameInput released = frame_with({press(Key::V, held)});
        EXPECT_EQ(read(released), std::nullopt);
    }
    // A, B and L have no row at all. R and Z have rows only with Ctrl, so pressed alone they must
    // stay silent.
    for (Key other : {Key::A, Key::B, Key::L, Key::R, Key::Z}) {
        FrameInput input = frame_with({press(other)});
        EXPECT_EQ(read(input), std::nullopt);
    }
}

TEST(ShortcutReader, RepeatedPressesGiveOneCommandAndAreAllTaken) {
    // Holding the key can put several presses in one frame. They count as a single undo, but all
    // three must leave the input, or the next read would undo again.
    FrameInput input = frame_with({press(Key::Z, kCtrl), press(Key::Z, kCtrl, true), press(Key::Z, kCtrl, true)}, kCtrl);
    EXPECT_EQ(read(input), "undo");
    EXPECT_TRUE(input.events.empty());
    // Taken presses are moved to a separate list and not lost: all three can still be found there.
    EXPECT_EQ(input.removed_presses().size(), 3u);
    EXPECT_EQ(read(input), std::nullopt);
}

TEST(ShortcutReader, FrameWithoutPressesGivesNoneAndKeepsItsInput) {
    // The middle event is Ctrl+S without being a press. A reader that looked only at key and
    // modifiers would wrongly answer "save".
    FrameInput input = frame_with({platform::TextEvent{U'a'}, KeyEvent{Key::S, -1, false, false, kCtrl},
                                   platform::PointerMoveEvent{{3, 4}}});
    EXPECT_EQ(read(input), std::nullopt);
    EXPECT_EQ(input.events.size(), 3u);
    EXPECT_TRUE(input.removed_presses().empty());
}

// ----- The same shortcuts typed on a French AZERTY keyboard, through our input layer -----

// What a French AZERTY layout prints on each key, by the key's US position (GLFW key code).
const char* azerty_name(int native) {
    // The key Q on a US keyboard prints "a" here, and W prints "z". Keys that print no character,
    // such as F3 or Tab, are absent and give a null name.
    static const std::map<int, const char*> names = {
        {GLFW_KEY_Q, "a"}, {GLFW_KEY_W, "z"}, {GLFW_KEY_E, "e"}, {GLFW_KEY_R, "r"}, {GLFW_KEY_T, "t"},
        {GLFW_KEY_Y, "y"}, {GLFW_KEY_U, "u"}, {GLFW_KEY_I, "i"}, {GLFW_KEY_O, "o"}, {GLFW_KEY_P, "p"},
        {GLFW_KEY_A, "q"}, {GLFW_KEY_S, "s"}, {GLFW_KEY_D, "d"}, {GLFW_KEY_F, "f"}, {GLFW_KEY_G, "g"},
        {GLFW_KEY_H, "h"}, {GLFW_KEY_J, "j"}, {GLFW_KEY_K, "k"}, {GLFW_KEY_L, "l"}, {GLFW_KEY_SEMICOLON, "m"},
        {GLFW_KEY_Z, "w"}, {GLFW_KEY_X, "x"}, {GLFW_KEY_C, "c"}, {GLFW_KEY_V, "v"}, {GLFW_KEY_B, "b"},
        {GLFW_KEY_N, "n"}, {GLFW_KEY_M, ","}, {GLFW_KEY_COMMA, ";"}, {GLFW_KEY_PERIOD, ":"}, {GLFW_KEY_SLASH, "!"},
        {GLFW_KEY_1, "&"}, {GLFW_KEY_2, "\xC3\xA9"}, {GLFW_KEY_3, "\""}, {GLFW_KEY_4, "'"}, {GLFW_KEY_5, "("},
        {GLFW_KEY_6, "-"}, {GLFW_KEY_7, "\xC3\xA8"}, {GLFW_KEY_8, "_"}, {GLFW_KEY_9, "\xC3\xA7"},
        {GLFW_KEY_0, "\xC3\xA0"}, {GLFW_KEY_MINUS, ")"}, {GLFW_KEY_EQUAL, "="}, {GLFW_KEY_APOSTROPHE, "\xC3\xB9"},
        {GLFW_KEY_KP_ADD, "+"}, {GLFW_KEY_KP_SUBTRACT, "-"},
    };
    const auto found = names.find(native);
    return found != names.end() ? found->second : nullptr;
}

// The key of the AZERTY keyboard that produces `key` without Maj.
std::optional<int> azerty_native_key(Key key) {
    // Candidates are tried in this order and the first match wins. Both the keypad minus and the 6
    // key print "-", and the keypad one is tried first.
    std::vector<int> natives = {GLFW_KEY_F3,       GLFW_KEY_F11,  GLFW_KEY_TAB,       GLFW_KEY_LEFT,
                                GLFW_KEY_RIGHT,    GLFW_KEY_UP,   GLFW_KEY_DOWN,      GLFW_KEY_HOME,
                                GLFW_KEY_END,      GLFW_KEY_PAGE_UP, GLFW_KEY_PAGE_DOWN, GLFW_KEY_DELETE,
                                GLFW_KEY_ENTER,    GLFW_KEY_ESCAPE, GLFW_KEY_KP_ADD,  GLFW_KEY_KP_SUBTRACT,
                                GLFW_KEY_SEMICOLON, GLFW_KEY_M,   GLFW_KEY_COMMA,     GLFW_KEY_PERIOD,
                                GLFW_KEY_SLASH,    GLFW_KEY_MINUS, GLFW_KEY_EQUAL,    GLFW_KEY_APOSTROPHE};
    // GLFW numbers the letters, and likewise the digits, without gaps, so a plain loop covers each
    // range.
    for (int k = GLFW_KEY_A; k <= GLFW_KEY_Z; ++k) natives.push_back(k);
    for (int k = GLFW_KEY_0; k <= GLFW_KEY_9; ++k) natives.push_back(k);
    for (int native : natives) {
        // Uses the input layer's own translation, so the search agrees with what the collector
        // will do. For Key::Z the answer is the key at the US position W, since that one prints
        // "z".
        if (platform::logical_key(native, azerty_name(native)) == key) return native;
    }
    return std::nullopt;
}

TEST(ShortcutReader, AzertyKeyboardGivesTheSameCommandsForTheSameLetters) {
    // The layout is really in use: the keys marked A, Q, W, Z and M are not where US has them.
    EXPECT_EQ(azerty_native_key(Key::Z), GLFW_KEY_W);
    EXPECT_EQ(azerty_native_key(Key::Q), GLFW_KEY_A);
    EXPECT_EQ(azerty_native_key(Key::W), GLFW_KEY_Z);
    EXPECT_EQ(azerty_native_key(Key::Num1), GLFW_KEY_1);  // prints "&", still Ctrl+1

    for (const Row& row : rows()) {
        SCOPED_TRACE(name(row));
        const auto native = azerty_native_key(row.key);
        // Stops the whole test when the layout has no such key, which also guards the dereference
        // below.
        ASSERT_TRUE(native);
        // A new collector for each row, so that no modifier stays held from the previous one. The
        // lambda replaces the system's key names with the AZERTY ones.
        platform::InputCollector collector([](int key, int) { return azerty_name(key); }, nullptr);
        int mods = 0;
        // Modifiers go down before the key, as on a real keyboard, and each call receives those
        // already held: for Ctrl+Shift+S the three calls get none, Ctrl, then Ctrl and Shift. Alt
        // is not handled because no row uses it.
        if (row.modifiers.ctrl) {
            collector.on_key(GLFW_KEY_LEFT_CONTROL, 0, GLFW_PRESS, mods);
            mods |= GLFW_MOD_CONTROL;
        }
        if (row.modifiers.shift) {
            collector.on_key(GLFW_KEY_LEFT_SHIFT, 0, GLFW_PRESS, mods);
            mods |= GLFW_MOD_SHIFT;
        }
        collector.on_key(*native, 0, GLFW_PRESS, mods);
        FrameInput input = collector.take_frame(0, 1.0f / 60);
        // Ctrl+Z is typed at the US position W and must give "undo". Reading by position would
        // give "close_tab".
        EXPECT_EQ(read(input), row.command);
    }
}

}  // namespace
