/*
 * Feeds hand-built input frames to the functions that turn a frame's events and held keys into
 * answers for the view, such as clipboard actions, slideshow keys, arrows and zoom. Some of these
 * functions only read the frame, while others remove the events they handle so that later readers
 * of the same frame do not act on them again. The tests therefore check what is left in the events
 * as well as the answer. Some pass the rest on to the shortcut reader, and a fixture runs real
 * ImGui frames to see what widgets still receive.
 */
#include "view/input_queries.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "controls/shortcuts.h"
#include "platform/imgui_input.h"
#include "platform/input.h"
#include "support/headless_gui.h"
#include "support/key_input.h"

namespace {

using platform::FrameInput;
using platform::Key;
using platform::Modifiers;
using test::frame_with;
using test::kAlt;
using test::kCtrl;
using test::kCtrlShift;
using test::kNone;
using test::kShift;
using test::press;
using test::release;

const std::string kMarker = "PDF-Zoxa : éléments de page copiés";

TEST(ClipboardEvents, OnlyTheExactMarkerIsAPasteOfPageElements) {
    struct Case {
        std::string pasted;
        bool marker;
    };
    // No trimming, no case folding, no accent folding: each near miss differs from the marker in
    // one respect and must be an ordinary paste.
    const Case cases[] = {
        {kMarker, true},
        {kMarker + " ", false},
        {"pdf-zoxa : éléments de page copiés", false},
        {"PDF-Zoxa : elements de page copies", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        FrameInput input = frame_with({platform::PasteEvent{c.pasted}});
        const app::ClipboardEvents events = app::input_clipboard_events(input);
        EXPECT_EQ(events.paste_marker, c.marker);
        EXPECT_FALSE(events.copy);
        EXPECT_FALSE(events.cut);
        EXPECT_EQ(input.events.size(), 1u);  // any paste stays for the field that takes it
    }
    // The size is in bytes: 34 characters, of which the three é take two bytes each in UTF-8, make
    // 37.
    EXPECT_EQ(kMarker.size(), 37u);
}

TEST(ClipboardEvents, ReportsCopyCutAndTheMajStateOfTheFrame) {
    FrameInput input = frame_with({platform::CopyEvent{}, platform::CutEvent{}, platform::PasteEvent{kMarker}}, kCtrlShift);
    const app::ClipboardEvents events = app::input_clipboard_events(input);
    EXPECT_TRUE(events.copy);
    EXPECT_TRUE(events.cut);
    EXPECT_TRUE(events.paste_marker);
    // Maj comes from the frame's modifiers, so it is reported beside the events and is false for
    // the same paste in a frame without modifiers.
    EXPECT_TRUE(events.shift);
    EXPECT_FALSE(app::input_clipboard_events(frame_with({platform::PasteEvent{kMarker}})).shift);
}

// Joins the names of the set flags listed here, so a key that sets a second one fails the
// comparison too; an empty string means that none is set.
std::string flags(const app::SlideshowKeys& k) {
    std::string out;
    const std::pair<bool, const char*> named[] = {
        {k.next, "next"},   {k.previous, "previous"}, {k.first, "first"}, {k.last, "last"},
        {k.zoom_in, "in"},  {k.zoom_out, "out"},      {k.fit, "fit"},     {k.laser, "laser"},
        {k.leave, "leave"}, {k.fullscreen_key, "f11"},
    };
    for (const auto& [set, label] : named) {
        if (!set) continue;
        if (!out.empty()) out += ",";
        out += label;
    }
    return out;
}

TEST(SlideshowKeys, NavigationWithoutCtrlOrAltZoomAndLeavingWithCtrl) {
    struct Case {
        Key key;
        Modifiers modifiers;
        std::string want;
    };
    // In these cases Ctrl lets Plus, Minus, Escape and F11 through and blocks the rest, Alt blocks
    // the three keys tried with it, and Maj changes nothing.
    const Case cases[] = {
        {Key::Right, kNone, "next"},     {Key::Down, kNone, "next"},     {Key::PageDown, kNone, "next"},
        {Key::Space, kNone, "next"},     {Key::Enter, kNone, "next"},    {Key::Left, kNone, "previous"},
        {Key::Up, kNone, "previous"},    {Key::PageUp, kNone, "previous"}, {Key::Backspace, kNone, "previous"},
        {Key::Home, kNone, "first"},     {Key::End, kNone, "last"},      {Key::Plus, kNone, "in"},
        {Key::Equals, kNone, "in"},      {Key::Minus, kNone, "out"},     {Key::Num0, kNone, "fit"},
        {Key::L, kNone, "laser"},        {Key::Escape, kNone, "leave"},  {Key::F11, kNone, "f11"},
        {Key::Right, kAlt, ""},          {Key::Escape, kAlt, ""},        {Key::Plus, kAlt, ""},
        {Key::Right, kCtrl, ""},         {Key::PageDown, kCtrl, ""},     {Key::Plus, kCtrl, "in"},
        {Key::Minus, kCtrl, "out"},      {Key::Num0, kCtrl, ""},         {Key::L, kCtrl, ""},
        {Key::Escape, kCtrl, "leave"},   {Key::F11, kCtrl, "f11"},       {Key::Right, kShift, "next"},
        {Key::A, kNone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.key) << " alt=" << c.modifiers.alt
                                        << " ctrl=" << c.modifiers.ctrl << " shift=" << c.modifiers.shift);
        FrameInput input = frame_with({press(c.key, c.modifiers)}, c.modifiers);
        EXPECT_EQ(flags(app::input_slideshow_keys(input)), c.want);
        EXPECT_EQ(input.events.size(), 1u);
    }
}

// If the slideshow also claimed Ctrl+0, one press would act twice, since the event stays in the
// frame for the shortcut reader.
TEST(SlideshowKeys, CtrlZeroIsLeftToTheShortcutReader) {
    FrameInput input = frame_with({press(Key::Num0, kCtrl)}, kCtrl);
    EXPECT_FALSE(app::input_slideshow_keys(input).any());
    EXPECT_EQ(app::read_shortcut_command(input, false), "fit_page");
}

TEST(ArrowKeys, PressedOnlyWithoutCtrlHeldWhateverTheModifiers) {
    FrameInput with_ctrl = frame_with({press(Key::Up, kCtrl)}, kCtrl);
    // frame_with adds the press only as an event, so the held state is set by hand; the second
    // case leaves it out and sees a press without a hold.
    with_ctrl.keys_down[FrameInput::index(Key::Up)] = true;
    const app::ArrowKeys ctrl_arrows = app::input_arrow_keys(with_ctrl);
    EXPECT_FALSE(ctrl_arrows.pressed);
    EXPECT_TRUE(ctrl_arrows.held);

    FrameInput plain = frame_with({press(Key::Left, kShift)}, kShift);
    EXPECT_TRUE(app::input_arrow_keys(plain).pressed);
    EXPECT_FALSE(app::input_arrow_keys(plain).held);  // pressed and released within the frame

    EXPECT_FALSE(app::input_arrow_keys(frame_with({press(Key::PageDown)})).pressed);
}

TEST(ArrowPresses, CountsAndTakesTheArrowsWithoutCtrlAndLeavesCtrlArrowsToTheShortcuts) {
    FrameInput input = frame_with({press(Key::Right), press(Key::Right, kNone, true), release(Key::Right),
                                   press(Key::Up, kShift), press(Key::Left, kAlt), press(Key::Down),
                                   press(Key::Down), press(Key::Down, kCtrl), platform::TextEvent{U'x'}},
                                  kShift);
    // Seven of the nine events go: six counted presses and the release, which is taken without
    // being counted. Right counts its two presses, and Left counts even with Alt.
    const app::ArrowPresses presses = app::input_take_arrow_presses(input);
    EXPECT_EQ(presses.left, 1u);
    EXPECT_EQ(presses.right, 2u);
    EXPECT_EQ(presses.up, 1u);
    EXPECT_EQ(presses.down, 2u);
    // Read from the frame's modifiers, not the events: Alt on the Left press alone does not set
    // alt.
    EXPECT_TRUE(presses.shift);
    EXPECT_FALSE(presses.alt);
    // Only Ctrl+Bas and the typed text are left; the shortcut reader still finds Ctrl+Bas.
    ASSERT_EQ(input.events.size(), 2u);
    EXPECT_EQ(app::read_shortcut_command(input, false), "layer_backward");
}

// Runs one toolkit frame the way the program does and reports whether a widget drawn after the
// queries still sees the arrow keys.
class ArrowsAndTheToolkit : public testing::Test {
protected:
    // With take_before_feed the events are gone before the bridge passes the frame on. Without it
    // ImGui has already been fed, so taking the arrows must also clear them from ImGui's own key
    // state. The widget's view is read before Render ends the frame.
    bool toolkit_sees_arrows_after(FrameInput& input, bool take_before_feed) {
        bridge_.read_toolkit_state(input);
        if (take_before_feed) app::input_take_arrow_presses(input);
        bridge_.feed(input);
        ImGui::NewFrame();
        if (!take_before_feed) app::input_take_arrow_presses(input);
        const bool seen = ImGui::IsKeyPressed(GLFW_KEY_UP, false) || ImGui::IsKeyDown(GLFW_KEY_UP) ||
                          ImGui::IsKeyPressed(GLFW_KEY_DOWN, false) || ImGui::IsKeyDown(GLFW_KEY_DOWN);
        ImGui::Render();
        return seen;
    }

    FrameInput held_arrows() {
        FrameInput input = frame_with({press(Key::Up), press(Key::Down)});
        input.screen_size = {800, 600};
        input.keys_down[FrameInput::index(Key::Up)] = true;
        input.keys_down[FrameInput::index(Key::Down)] = true;
        return input;
    }

    // Declared before bridge_, so it is built first and destroyed last.
    test::HeadlessGui gui_;
    platform::ImGuiInput bridge_;
};

TEST_F(ArrowsAndTheToolkit, TakenArrowsDoNotReachWidgetsDrawnLater) {
    FrameInput during = held_arrows();
    EXPECT_FALSE(toolkit_sees_arrows_after(during, false));
    FrameInput before = held_arrows();
    EXPECT_FALSE(toolkit_sees_arrows_after(before, true));
}

TEST(ZoomFactor, ExactlyOneWithoutZoomAndTheProductOfTheFramesGestures) {
    FrameInput none = frame_with({platform::ScrollEvent{0, 2, kNone}, press(Key::Plus)});
    // Compared exactly: without a ZoomEvent the factor is 1 itself, and neither scrolling nor the
    // plus key counts as a zoom.
    EXPECT_EQ(app::input_zoom_factor(none), 1.0f);
    FrameInput zoomed = frame_with({platform::ZoomEvent{1.25f}, platform::ZoomEvent{2.0f}});
    EXPECT_FLOAT_EQ(app::input_zoom_factor(zoomed), 2.5f);
}

TEST(CtrlEnter, TakesCtrlEnterPressesAndLeavesPlainEnter) {
    FrameInput input = frame_with({press(Key::Enter, kCtrl), press(Key::Enter, kCtrlShift), press(Key::Enter)});
    // One call takes both Ctrl presses, with and without Maj. The plain Enter left over does not
    // satisfy a second call.
    EXPECT_TRUE(app::input_consume_ctrl_enter(input));
    ASSERT_EQ(input.events.size(), 1u);
    EXPECT_TRUE(app::input_enter_pressed(input));
    EXPECT_FALSE(app::input_consume_ctrl_enter(input));
}

TEST(EscapeAndEnter, PressTestsWithAnyModifiersRemoveNothing) {
    FrameInput input = frame_with({press(Key::Escape, kCtrl), press(Key::Enter, kShift)});
    EXPECT_TRUE(app::input_escape_pressed(input));
    EXPECT_TRUE(app::input_enter_pressed(input));
    EXPECT_EQ(input.events.size(), 2u);
    EXPECT_FALSE(app::input_escape_pressed(frame_with({release(Key::Escape)})));
}

TEST(UpDownSteps, HautMinusBasWithoutCtrlTakenFromTheInput) {
    FrameInput input = frame_with({press(Key::Up), press(Key::Up, kShift, true), press(Key::Down)});
    // Two presses of Haut minus one of Bas give 1; all three events are taken, even those that
    // cancel out.
    EXPECT_EQ(app::input_take_up_down_steps(input), 1.0);
    EXPECT_TRUE(input.events.empty());

    FrameInput ctrl = frame_with({press(Key::Up, kCtrl)}, kCtrl);
    EXPECT_EQ(app::input_take_up_down_steps(ctrl), 0.0);
    EXPECT_EQ(ctrl.events.size(), 1u);
}

TEST(PointerAndSpace, HeldStateAndTimeStepOfTheFrame) {
    FrameInput input;
    input.delta_time = 0.025f;
    EXPECT_FALSE(app::input_pointer_state(input).any_button_held);
    EXPECT_FLOAT_EQ(app::input_pointer_state(input).time_step, 0.025f);
    // A button beyond the usual left, right and middle counts as well.
    input.buttons_down[4] = true;
    EXPECT_TRUE(app::input_pointer_state(input).any_button_held);

    EXPECT_FALSE(app::input_space_held(input));
    // Only the held state is set, with no press event, and that is enough.
    input.keys_down[FrameInput::index(Key::Space)] = true;
    EXPECT_TRUE(app::input_space_held(input));

    EXPECT_FALSE(app::input_close_requested(input));
    input.close_requested = true;
    EXPECT_TRUE(app::input_close_requested(input));
}

}  // namespace
