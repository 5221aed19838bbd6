#include "platform/imgui_input.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "support/headless_gui.h"

namespace {

using platform::FrameInput;
using platform::Key;
using platform::KeyEvent;

KeyEvent key_event(Key key, bool pressed, bool ctrl = false) {
    return {key, -1, pressed, false, {false, ctrl, false, ctrl}};
}

// Runs toolkit frames the way the program does: facts read, input changed, toolkit fed, frame.
class ToolkitInput : public testing::Test {
protected:
    FrameInput input_with(std::vector<platform::InputEvent> events, std::vector<Key> held = {}) {
        FrameInput input;
        input.screen_size = {800, 600};
        input.events = std::move(events);
        for (Key key : held) input.keys_down[FrameInput::index(key)] = true;
        for (const auto& event : input.events) {
            if (const auto* k = std::get_if<KeyEvent>(&event); k && !k->pressed) {
                input.released[FrameInput::index(k->key)] = true;
            }
        }
        return input;
    }

    // Feeds `input` (after `before_feed`), then runs `during` inside the toolkit frame.
    void frame(FrameInput& input, const std::function<void()>& during, const std::function<void()>& before_feed = {}) {
        bridge_.read_toolkit_state(input);
        if (before_feed) before_feed();
        bridge_.feed(input);
        ImGui::NewFrame();
        during();
        ImGui::Render();
    }

    static bool tab_pressed() { return ImGui::IsKeyPressed(GLFW_KEY_TAB, false); }
    static bool tab_down() { return ImGui::IsKeyDown(GLFW_KEY_TAB); }

    test::HeadlessGui gui_;
    platform::ImGuiInput bridge_;
};

TEST_F(ToolkitInput, PressRemovedBeforeFeedingStaysHiddenUntilReleased) {
    auto first = input_with({key_event(Key::Tab, true)}, {Key::Tab});
    bool pressed = true;
    frame(first, [&] { pressed = tab_pressed() || tab_down(); },
          [&] { first.take_key_events([](const KeyEvent& e) { return e.key == Key::Tab; }); });
    EXPECT_FALSE(pressed);

    // Still held in the next frames: the toolkit must not see it go down half-way.
    auto held = input_with({}, {Key::Tab});
    frame(held, [&] { pressed = tab_pressed() || tab_down(); });
    EXPECT_FALSE(pressed);

    auto released = input_with({key_event(Key::Tab, false)});
    frame(released, [&] { pressed = tab_down(); });
    EXPECT_FALSE(pressed);

    // A new press after the release reaches the toolkit again.
    auto again = input_with({key_event(Key::Tab, true)}, {Key::Tab});
    frame(again, [&] { pressed = tab_pressed(); });
    EXPECT_TRUE(pressed);
}

TEST_F(ToolkitInput, PressConsumedDuringTheFrameIsTakenBackFromWidgetsDrawnAfter) {
    auto input = input_with({key_event(Key::Z, true, true)}, {Key::Z});
    input.modifiers.ctrl = input.modifiers.command = true;
    bool seen_before = false;
    bool seen_after = true;
    frame(input, [&] {
        seen_before = ImGui::IsKeyPressed(GLFW_KEY_Z, false);
        EXPECT_EQ(input.consume_presses(Key::Z, {true, false, false}), 1u);
        seen_after = ImGui::IsKeyPressed(GLFW_KEY_Z, false) || ImGui::IsKeyDown(GLFW_KEY_Z);
    });
    EXPECT_TRUE(seen_before);
    EXPECT_FALSE(seen_after);
}

TEST_F(ToolkitInput, KeyStaysVisibleWhileAnotherPressOfItRemains) {
    auto input = input_with({key_event(Key::Tab, true, true), key_event(Key::Tab, true)}, {Key::Tab});
    bool pressed = false;
    frame(input, [&] { pressed = tab_pressed(); },
          [&] {
              input.take_key_events([](const KeyEvent& e) { return e.key == Key::Tab && !e.modifiers.ctrl; });
          });
    EXPECT_TRUE(pressed);
}

TEST_F(ToolkitInput, QuickPressAndReleaseInOneFrameIsSeenForOneFrame) {
    auto quick = input_with({key_event(Key::Enter, true), key_event(Key::Enter, false)});
    bool pressed = false;
    frame(quick, [&] { pressed = ImGui::IsKeyPressed(GLFW_KEY_ENTER, false); });
    EXPECT_TRUE(pressed);
    auto next = input_with({});
    frame(next, [&] { pressed = ImGui::IsKeyDown(GLFW_KEY_ENTER); });
    EXPECT_FALSE(pressed);
}

TEST_F(ToolkitInput, TextFocusIsReadFromTheToolkitsPreviousFrame) {
    char text[32] = "";
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("fenêtre");
        ImGui::SetKeyboardFocusHere();
        ImGui::InputText("champ", text, sizeof text);
        ImGui::End();
    };
    auto first = input_with({});
    frame(first, draw);
    EXPECT_FALSE(first.text_focus);
    // The field takes the focus asked for in the first frame during the second one.
    auto second = input_with({});
    frame(second, draw);
    auto third = input_with({});
    frame(third, draw);
    EXPECT_TRUE(third.text_focus);
}

// Keys typed faster than the frames, as a remote session or a tool sends them: every press and
// release of a frame arrives together, the modifier keys already up when the frame reads them.
// Each press reaches the toolkit with the modifiers it was made with, its release a frame later.
TEST_F(ToolkitInput, KeysTypedFasterThanTheFramesActOnTheFieldAsTyped) {
    const auto text = [](char32_t c) { return platform::TextEvent{c}; };
    struct Case {
        const char* what;
        bool multiline;
        std::vector<platform::InputEvent> events;  // all in one frame, nothing held at its end
        std::string want;
        bool still_editing;
    };
    const Case cases[] = {
        {"Ctrl+A then a letter replaces the text", false,
         {key_event(Key::A, true, true), key_event(Key::A, false, true), key_event(Key::X, true), text('x'),
          key_event(Key::X, false)},
         "x", true},
        {"letters typed at once keep their order", false,
         {key_event(Key::A, true), text('a'), key_event(Key::A, false), key_event(Key::B, true), text('b'),
          key_event(Key::B, false), key_event(Key::A, true), text('a'), key_event(Key::A, false)},
         "bonjouraba", true},
        {"Ctrl+Entrée leaves a multi-line field without a new line", true,
         {key_event(Key::Enter, true, true), key_event(Key::Enter, false, true)}, "bonjour", false},
        {"Entrée alone adds a new line there", true, {key_event(Key::Enter, true), key_event(Key::Enter, false)},
         "bonjour\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[64] = "bonjour";
        bool active = false;
        ImVec2 field;
        auto draw = [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 200));
            ImGui::Begin("fenêtre");
            ImGui::PushID(c.what);  // a field of its own: nothing of the case before carries over
            if (c.multiline) {
                ImGui::InputTextMultiline("champ", buffer, sizeof buffer);
            } else {
                ImGui::InputText("champ", buffer, sizeof buffer);
            }
            active = ImGui::IsItemActive();
            field = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                           (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
            ImGui::PopID();
            ImGui::End();
        };
        // A click puts the caret in the field, at the end of its text (a second after the click
        // of the case before, which would make it a double click).
        auto shown = input_with({});
        shown.delta_time = 1.0f;
        frame(shown, draw);
        for (bool down : {false, true, false}) {
            auto input = input_with({});
            input.pointer = platform::Point{field.x, field.y};
            input.buttons_down[0] = down;
            frame(input, draw);
        }
        ASSERT_TRUE(active);
        auto typed = input_with(c.events);
        frame(typed, draw);
        for (int i = 0; i < 12 && bridge_.events_waiting(); ++i) {
            auto next = input_with({});
            frame(next, draw);
        }
        EXPECT_FALSE(bridge_.events_waiting());
        auto after = input_with({});
        frame(after, draw);
        EXPECT_EQ(std::string(buffer), c.want);
        EXPECT_EQ(active, c.still_editing);
    }
}

// A press the program took as its shortcut while it waited for the toolkit never reaches it.
TEST_F(ToolkitInput, APressTakenByTheProgramIsNotHandedOnLater) {
    auto input = input_with({key_event(Key::Z, true, true), key_event(Key::Z, false, true),
                             key_event(Key::Z, true, true), key_event(Key::Z, false, true)});
    frame(input, [&] { EXPECT_EQ(input.consume_presses(Key::Z, {true, false, false}), 2u); });
    bool seen = false;
    for (int i = 0; i < 4; ++i) {
        auto next = input_with({});
        frame(next, [&] { seen = seen || ImGui::IsKeyPressed(GLFW_KEY_Z, false) || ImGui::IsKeyDown(GLFW_KEY_Z); });
    }
    EXPECT_FALSE(seen);
}

}  // namespace
