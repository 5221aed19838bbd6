#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "support/app_state_fixture.h"
#include "support/key_input.h"

namespace {

using platform::FrameInput;
using platform::Key;
using test::holds_press;
using test::kCtrl;
using test::kCtrlShift;
using test::kNone;
using test::press;

// The keyboard step of one frame on a real AppState, with the commands it hands on recorded.
class KeyboardStep : public test::StateTest {
protected:
    FrameInput input(std::vector<platform::InputEvent> events, bool text_focus = false) {
        FrameInput in;
        in.events = std::move(events);
        in.text_focus = text_focus;
        return in;
    }

    // Runs the step; returns the commands run.
    std::vector<std::string> step(FrameInput& in) {
        std::vector<std::string> run;
        platform::WindowRequests requests;
        app::Frame frame{in, requests};
        state_->read_keys(frame, [&run](app::CommandId id) { run.emplace_back(id); });
        last_requests_ = requests;
        return run;
    }

    void select_objects() {
        app::ObjectSelection selection;
        selection.elements = {pdf::ElementRef{}};
        selection.rects = {pdf::Rect{10, 10, 50, 50}};
        selection.bounds = selection.rects.front();
        selection.generation = state_->doc.generation();
        state_->work.object_selection = selection;
    }

    using Commands = std::vector<std::string>;

    platform::WindowRequests last_requests_;
};

// A slow command (a rotation) lets two presses reach one frame: neither is lost, and each runs in
// its turn, one a frame, with the modifiers it was made with.
TEST_F(KeyboardStep, ShortcutsOfOneFrameRunOneAFrameInTheOrderPressed) {
    auto in = input({press(Key::Right, kCtrlShift), press(Key::S, kCtrl), press(Key::Escape)});
    EXPECT_EQ(step(in), Commands{"rotate_cw"});
    EXPECT_EQ(last_requests_.repaint_after, 0.0);  // the next frame comes without waiting for input
    EXPECT_FALSE(holds_press(in, Key::S, kCtrl));
    auto empty = input({});
    EXPECT_EQ(step(empty), Commands{"save"});
    auto later = input({press(Key::Z, kCtrl)});
    EXPECT_EQ(step(later), Commands{"escape"});
    EXPECT_EQ(step(empty), Commands{"undo"});
    EXPECT_FALSE(last_requests_.repaint_after);
    EXPECT_EQ(step(empty), Commands{});
    auto none = input({press(Key::A)});
    EXPECT_EQ(step(none), Commands{});
}

// Ctrl+T and Ctrl+V released within the frame leave no modifier held at its end: the presses'
// own modifiers still say they are not tool letters.
TEST_F(KeyboardStep, ALetterPressedWithCtrlNeverChoosesATool) {
    auto in = input({press(Key::V, kCtrl), press(Key::T, kCtrl), press(Key::H)});
    EXPECT_EQ(step(in), Commands{"tool_hand"});
    auto empty = input({});
    EXPECT_EQ(step(empty), Commands{});
}

TEST_F(KeyboardStep, NudgeLeavesCtrlArrowsToTheShortcuts) {
    select_objects();
    auto in = input({press(Key::Up), press(Key::Up, kCtrl)});
    EXPECT_EQ(step(in), Commands{"layer_forward"});
    // The plain Up goes to the nudge of the selected objects, the Ctrl+Up to the shortcut.
    EXPECT_FALSE(holds_press(in, Key::Up, kNone));
    EXPECT_TRUE(state_->work.key_nudge);
    state_->work.key_nudge.reset();

    auto rotate = input({press(Key::Right, kCtrlShift)});
    EXPECT_EQ(step(rotate), Commands{"rotate_cw"});
}

TEST_F(KeyboardStep, NudgeTakesNoArrowsWithoutSelectionOrInATextField) {
    auto unselected = input({press(Key::Left)});
    EXPECT_EQ(step(unselected), Commands{});
    EXPECT_TRUE(holds_press(unselected, Key::Left, kNone));  // left to the scroll area

    select_objects();
    auto typing = input({press(Key::Left), press(Key::Down, kCtrl)}, true);
    EXPECT_EQ(step(typing), Commands{"layer_backward"});
    EXPECT_TRUE(holds_press(typing, Key::Left, kNone));  // the field moves its cursor

    // A selection made before the document changed is no target.
    state_->work.object_selection->generation += 1;
    auto stale = input({press(Key::Left)});
    step(stale);
    EXPECT_TRUE(holds_press(stale, Key::Left, kNone));
}

TEST_F(KeyboardStep, FullScreenKeysActOncePerFrameAndThenNoShortcutIsRead) {
    state_->display.fullscreen = true;
    struct Case {
        std::vector<platform::InputEvent> events;
        bool text_focus;
        Commands want;
    };
    const Case cases[] = {
        {{press(Key::PageDown)}, false, {"next_page"}},      // not also next_page from the reader
        {{press(Key::Escape)}, false, {"fullscreen"}},       // leaves; no escape command
        {{press(Key::F11)}, false, {"fullscreen"}},          // once, not toggled back by the reader
        {{press(Key::Right), press(Key::Escape)}, false, {"fullscreen"}},
        {{press(Key::Backspace)}, false, {"prev_page"}},
        {{press(Key::End)}, false, {"last_page"}},
        {{press(Key::Equals)}, false, {"zoom_in"}},
        {{press(Key::Num0)}, false, {"fit_page"}},
        {{press(Key::S, kCtrl)}, false, {"save"}},
        {{press(Key::PageDown, kCtrl)}, false, {"next_page"}},  // from the shortcut reader
        {{press(Key::T)}, false, {"tool_text"}},                 // the command ignores it
        {{press(Key::Escape)}, true, {"escape"}},                // a field has the focus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.want) + (c.text_focus ? " with focus" : ""));
        auto in = input(c.events, c.text_focus);
        EXPECT_EQ(step(in), c.want);
    }

    auto laser = input({press(Key::L)});
    EXPECT_EQ(step(laser), Commands{});
    EXPECT_TRUE(state_->display.laser);
}

TEST_F(KeyboardStep, ArrowKeysAreNotANudgeInFullScreen) {
    select_objects();
    state_->display.fullscreen = true;
    auto in = input({press(Key::Right)});
    EXPECT_EQ(step(in), Commands{"next_page"});
}

TEST_F(KeyboardStep, CopyPutsTheSelectedTextOnTheClipboard) {
    auto nothing = input({platform::CopyEvent{}});
    step(nothing);
    EXPECT_EQ(state_->texts.status, "Aucun texte sélectionné (outil Texte, T).");
    EXPECT_FALSE(last_requests_.clipboard_text);

    state_->view.text_selection = pdf::TextSelection{0, "Bonjour à tous"};
    auto copy = input({platform::CopyEvent{}});
    step(copy);
    EXPECT_EQ(state_->texts.status, "Texte sélectionné copié.");
    EXPECT_EQ(last_requests_.clipboard_text, "Bonjour à tous");

    // In a text field the field copies its own text.
    state_->set_status("Prêt.");
    auto in_field = input({platform::CopyEvent{}}, true);
    step(in_field);
    EXPECT_EQ(state_->texts.status, "Prêt.");
    EXPECT_FALSE(last_requests_.clipboard_text);
}

TEST_F(KeyboardStep, InlineParagraphEditReadsOnlyEscape) {
    state_->work.paragraph_edit.emplace();
    auto keys = input({press(Key::S, kCtrl), press(Key::Delete)});
    EXPECT_EQ(step(keys), Commands{});
    EXPECT_TRUE(state_->work.paragraph_edit);
    // Échap typed into a number field of the format bar leaves the field, not the edit.
    auto in_number_field = input({press(Key::Escape)}, true);
    in_number_field.number_typing = true;
    EXPECT_EQ(step(in_number_field), Commands{});
    EXPECT_TRUE(state_->work.paragraph_edit);
    auto escape = input({press(Key::Escape)});
    EXPECT_EQ(step(escape), Commands{});
    EXPECT_FALSE(state_->work.paragraph_edit);
    EXPECT_EQ(state_->texts.status, "Édition annulée.");
}

}  // namespace
