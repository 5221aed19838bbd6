/*
 * Plays synthetic key, text, clipboard and mouse input to the rich text editor in headless Dear
 * ImGui frames, then checks the state it leaves behind. Each frame passes its events to the
 * editor, which changes the shared text, caret and clipboard in place, so a later frame goes on
 * from where the earlier one stopped. Key input needs the focus, which the harness requests before
 * the first frame. Caret and selection positions count characters, not UTF-8 bytes. The layout
 * test also compares the editor's cached layout with a new one after each frame.
 */
#include "view/rich_text_edit.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "support/headless_gui.h"
#include "support/key_input.h"

namespace {

using platform::InputEvent;
using platform::Key;

// Gives one event per code point, so a character beyond the basic plane is a single event, not a
// surrogate pair.
std::vector<InputEvent> typed(std::u32string_view text) {
    std::vector<InputEvent> events;
    for (char32_t c : text) events.push_back(platform::TextEvent{c});
    return events;
}

InputEvent key(Key k, platform::Modifiers m = test::kNone) { return test::press(k, m); }

// Kept apart from the gtest fixture so that one test can build two editors in turn and compare
// them.
class Harness {
public:
    // Without this request the editor would ignore the events of the first frame, as the last test
    // shows.
    Harness() { editor.focus_request = true; }

    // One frame with `events`; returns whether the editor reported a change.
    bool frame(std::vector<InputEvent> events = {}) {
        // Carries the editor's answer out of the callback, which runs inside the GUI's frame.
        bool changed = false;
        gui.frame([&] { changed = draw(events); });
        return changed;
    }
    // The editor's window, inside a frame.
    bool draw(const std::vector<InputEvent>& events = {}) {
        // A new input for each frame: an event is seen once and doesn't repeat in the next frame.
        platform::FrameInput input;
        input.events = events;
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("éditeur");
        const bool changed = app::rich_text_edit("rich-edit-text", editor, text, typing, look, input, window);
        ImGui::End();
        return changed;
    }
    void frames(std::vector<std::vector<InputEvent>> each) {
        for (auto& events : each) frame(std::move(events));
    }

    // Declared first, so it is built before the editor's state and destroyed after it.
    test::HeadlessGui gui;
    app::RichTextEditor editor;
    pdf::RichText text;
    // The style given to typed characters. It isn't bold, which lets a test tell typed characters
    // from the bold ones around them.
    pdf::CharStyle typing{14, 0, 0, 10, 20, 30};
    app::RichTextLook look{1.0f, 400};
    platform::WindowRequests window;
};

// gtest makes a new fixture for each test, so text, undo steps and focus don't carry over.
class RichTextEdit : public testing::Test, public Harness {};

// Typing a and b, erasing b and typing c must give "ac" both ways: events sharing a frame have to
// be applied in order, each on the result of the one before.
TEST(RichTextEditInput, KeysInOneFrameOrSpreadGiveOneResult) {
    std::vector<InputEvent> events = typed(U"ab");
    events.push_back(key(Key::Backspace));
    events.push_back(platform::TextEvent{U'c'});
    {
        // The inner scope ends this harness before the next one is built, so the two GUIs don't
        // exist together.
        Harness together;
        together.frame(events);
        EXPECT_EQ(together.text.text, "ac");
    }
    Harness spread;
    spread.frame();
    for (const InputEvent& e : events) spread.frame({e});
    EXPECT_EQ(spread.text.text, "ac");
    // Styles run parallel to the characters, so the erased b must take its style with it.
    EXPECT_EQ(spread.text.styles.size(), 2u);
}

TEST_F(RichTextEdit, KeepsCharactersBeyondTheBasicPlane) {
    frame(typed(U"a\U0001F600b"));
    EXPECT_EQ(text.text, "a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(text.styles.size(), 3u);
    // The caret goes from 3 to 2, just after the emoji. Backspace must then remove all four of its
    // UTF-8 bytes as one character.
    frame({key(Key::Left), key(Key::Backspace)});
    EXPECT_EQ(text.text, "ab");
}

TEST_F(RichTextEdit, TypingInsideAStyledWordTakesTheTypingStyle) {
    pdf::CharStyle bold = typing;
    bold.bold = true;
    text = pdf::RichText::from_spans({{"mot", bold}});
    // Home and Right put the caret at 1, between m and o, so the x becomes character 1 and the
    // bold styles after it shift by one.
    frame({key(Key::Home), key(Key::Right), platform::TextEvent{U'x'}});
    EXPECT_EQ(text.text, "mxot");
    ASSERT_EQ(text.styles.size(), 4u);
    EXPECT_TRUE(text.styles[0].bold);
    EXPECT_FALSE(text.styles[1].bold);
    EXPECT_TRUE(text.styles[2].bold);
    EXPECT_TRUE(text.styles[3].bold);
}

TEST_F(RichTextEdit, UndoRestoresTextStylesAndCaretAndRedoComesBack) {
    pdf::CharStyle red = typing;
    red.red = 200;
    text = pdf::RichText::from_spans({{"Bonjour", red}});
    // A copy, because the editor changes the text in place.
    const pdf::RichText before = text;
    frame({key(Key::End)});
    frame(typed(U" le monde"));
    frame({key(Key::Backspace), key(Key::Backspace)});
    EXPECT_EQ(text.text, "Bonjour le mon");
    // One undo brings back both erased characters: the two Backspaces form one step, separate from
    // the typing before them.
    frame({key(Key::Z, test::kCtrl)});
    EXPECT_EQ(text.text, "Bonjour le monde");
    frame({key(Key::Z, test::kCtrl)});  // the whole run of typing is one step
    EXPECT_EQ(text.text, before.text);
    EXPECT_EQ(text.styles, before.styles);
    // The caret returns to 7, the end of "Bonjour", where the typing began.
    EXPECT_EQ(editor.caret, 7u);
    frame({key(Key::Y, test::kCtrl)});
    EXPECT_EQ(text.text, "Bonjour le monde");
    // Ctrl+Shift+Z redoes as Ctrl+Y does. The two redos replay the typing first, then the erasing.
    frame({key(Key::Z, test::kCtrlShift)});
    EXPECT_EQ(text.text, "Bonjour le mon");
}

TEST_F(RichTextEdit, AChangeFromOutsideIsOneUndoStep) {
    text = pdf::RichText::from_spans({{"abc", typing}});
    // Lets the editor see the text before the change. Nothing tells it about the change, so it has
    // to notice the difference in the next frame.
    frame();
    text.styles[1].underline = true;  // as the format bar does between two frames
    frame();
    frame({key(Key::Z, test::kCtrl)});
    EXPECT_FALSE(text.styles[1].underline);
}

TEST_F(RichTextEdit, SelectionByShiftArrowsWordsAndAll) {
    text = pdf::RichText::from_spans({{"Le cœur à l'été", typing}});
    // Ctrl+Right stops at the end of a word: from 0 to 2 after "Le", then with Shift from 2 to 7,
    // taking the space before "cœur" along.
    frame({key(Key::Home, test::kCtrl), key(Key::Right, test::kCtrl), key(Key::Right, test::kCtrlShift)});
    EXPECT_EQ(editor.range(), std::make_pair(std::size_t{2}, std::size_t{7}));
    frame({platform::CopyEvent{}});
    EXPECT_EQ(window.clipboard_text, " cœur");
    // Shift+Left moves the caret end from 7 to 6 while the anchor stays at 2, so the r survives
    // the cut.
    frame({key(Key::Left, test::kShift), platform::CutEvent{}});
    EXPECT_EQ(window.clipboard_text, " cœu");
    EXPECT_EQ(text.text, "Ler à l'été");
    // Pasting replaces the selection and normalises the text: CR LF becomes one line feed and the
    // tab one space, which leaves five characters.
    frame({key(Key::A, test::kCtrl), platform::PasteEvent{"x\r\ny\tz"}});
    EXPECT_EQ(text.text, "x\ny z");
    EXPECT_EQ(editor.caret, 5u);
}

TEST_F(RichTextEdit, EnterBreaksTheLineAndUpDownKeepTheColumn) {
    frame(typed(U"abcdef"));
    frame({key(Key::Enter)});
    frame(typed(U"gh"));
    EXPECT_EQ(text.text, "abcdef\ngh");
    // The caret was at 9, column 2 of the second line, so Up lands on 2 in the first.
    frame({key(Key::Up)});
    EXPECT_EQ(editor.caret, 2u);
    frame({key(Key::End), key(Key::Down)});
    EXPECT_EQ(editor.caret, 9u);  // the second line is shorter: its end
    // Home goes to 7, the start of the second line. Ctrl+Delete removes the word after it but
    // leaves the line feed before it.
    frame({key(Key::Home), key(Key::Delete, test::kCtrl)});
    EXPECT_EQ(text.text, "abcdef\n");
}

TEST_F(RichTextEdit, ClicksPlaceTheCaretAndShiftClickExtends) {
    text = pdf::RichText::from_spans({{"un deux trois", typing}});
    // The window must have been drawn once before it can be found by name below.
    frame();
    const app::RichLayout layout = app::rich_text_edit_layout(text, typing, look);
    const ImVec2 origin = ImGui::FindWindowByName("éditeur")->DC.CursorStartPos;
    const float y = origin.y + layout.lines[0].top + 3;
    // One pixel past the left edge of character 3 is nearer to that edge than to the next, so the
    // caret goes before the character. The callback is draw, not frame, because the click runs the
    // frames itself.
    gui.click(origin.x + layout.x[3] + 1, y, [&] { draw(); });
    EXPECT_EQ(editor.caret, 3u);
    EXPECT_FALSE(editor.has_selection());
    gui.set_modifiers(false, true, false);
    // The first click's position stays as the anchor, so the selection runs from 3 to 8.
    gui.click(origin.x + layout.x[8] + 1, y, [&] { draw(); });
    gui.set_modifiers(false, false, false);
    EXPECT_EQ(editor.range(), std::make_pair(std::size_t{3}, std::size_t{8}));
}

TEST_F(RichTextEdit, TheKeptLayoutFollowsEveryKindOfChange) {
    pdf::CharStyle big = typing;
    big.size = 22;
    text = pdf::RichText::from_spans({{"Le cœur a ", typing}, {"ses raisons", big}, {" que la raison ignore", typing}});
    look.width = 120;  // several lines, re-wrapped by each change
    // Each entry is one frame and builds on the text left by the previous one, down to an emptied
    // text that is typed into again.
    const std::vector<std::vector<InputEvent>> frames_of_changes = {
        {},
        typed(U"x"),
        {key(Key::Home, test::kCtrl), platform::TextEvent{U'W'}, platform::TextEvent{U'W'}},
        {key(Key::Right), key(Key::Right), key(Key::Backspace), key(Key::Delete)},
        {key(Key::Enter), key(Key::Enter)},
        {key(Key::Right, test::kCtrlShift), key(Key::Right, test::kCtrlShift), platform::PasteEvent{"collé\nici"}},
        {key(Key::Z, test::kCtrl)},
        {key(Key::Y, test::kCtrl), key(Key::Backspace, test::kCtrl)},
        {key(Key::End, test::kCtrl), key(Key::Backspace), platform::TextEvent{U'\U0001F600'}},
        {key(Key::A, test::kCtrl), platform::CutEvent{}},
        typed(U"neuf"),
    };
    // The editor is drawn without block fonts, so the request to its cache names none either.
    const std::vector<pdf::FontEntry> no_fonts;
    const app::ToolkitFonts no_built;
    for (std::size_t f = 0; f < frames_of_changes.size(); ++f) {
        SCOPED_TRACE(f);
        frame(frames_of_changes[f]);
        // What the cache holds, taken as it is, against a layout made from scratch.
        const std::u32string characters = platform::utf8_to_utf32(text.text);
        // The empty known change tells the cache that nothing differs, so a stale layout would be
        // returned as it is and show up below instead of being brought up to date.
        const app::RichLayout& kept = editor.layout_cache.layout({.characters = characters,
                                                                  .styles = text.styles,
                                                                  .fallback = typing,
                                                                  .scale = look.scale,
                                                                  .wrap_width = look.width,
                                                                  .align = look.align,
                                                                  .fonts = no_fonts,
                                                                  .fonts_built = no_built,
                                                                  .empty_line_size = typing.size * look.scale,
                                                                  .known_change = app::RichLayoutChange{}});
        const app::RichLayout fresh = app::rich_text_edit_layout(text, typing, look);
        // Fatal, because the loop below indexes both layouts by the new one's size.
        ASSERT_EQ(kept.sections.size(), fresh.sections.size());
        for (std::size_t i = 0; i < fresh.sections.size(); ++i) {
            EXPECT_EQ(kept.sections[i].character, fresh.sections[i].character) << i;
            EXPECT_EQ(kept.sections[i].size, fresh.sections[i].size) << i;
        }
        EXPECT_EQ(kept.x, fresh.x);
        ASSERT_EQ(kept.lines.size(), fresh.lines.size());
        for (std::size_t l = 0; l < fresh.lines.size(); ++l) {
            EXPECT_EQ(kept.lines[l].first, fresh.lines[l].first) << l;
            EXPECT_EQ(kept.lines[l].top, fresh.lines[l].top) << l;
        }
    }
    EXPECT_EQ(text.text, "neuf");
}

TEST_F(RichTextEdit, UnfocusedEditorIgnoresKeysAndFocusIsReported) {
    // Withdraws the request made by the constructor before any frame has used it.
    editor.focus_request = false;
    frame(typed(U"abc"));
    EXPECT_EQ(text.text, "");
    EXPECT_FALSE(editor.has_focus);
    editor.focus_request = true;
    frame();
    EXPECT_TRUE(editor.has_focus);
    // An internal Dear ImGui field: 1 means that text input is wanted for the next frame.
    EXPECT_EQ(ImGui::GetCurrentContext()->WantTextInputNextFrame, 1);
}

}  // namespace
