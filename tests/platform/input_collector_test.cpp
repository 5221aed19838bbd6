#include "platform/input_collector.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using platform::InputCollector;
using platform::Key;

TEST(LogicalKey, FollowsTheKeyboardLayout) {
    struct Case {
        int native;
        const char* name;  // what the layout prints on the key
        Key want;
    };
    const Case cases[] = {
        {GLFW_KEY_Z, "z", Key::Z},          // QWERTY
        {GLFW_KEY_W, "z", Key::Z},          // AZERTY: the key marked Z sits where US has W
        {GLFW_KEY_Q, "a", Key::A},          // AZERTY
        {GLFW_KEY_A, "q", Key::Q},          // AZERTY
        {GLFW_KEY_SEMICOLON, "m", Key::M},  // AZERTY
        {GLFW_KEY_Y, "z", Key::Z},          // QWERTZ
        {GLFW_KEY_1, "1", Key::Num1},
        {GLFW_KEY_1, "&", Key::Num1},       // AZERTY digit row prints symbols unshifted
        {GLFW_KEY_0, "\xC3\xA0", Key::Num0},  // "à"
        {GLFW_KEY_KP_2, "2", Key::Num2},
        {GLFW_KEY_KP_ADD, "+", Key::Plus},
        {GLFW_KEY_KP_SUBTRACT, "-", Key::Minus},
        {GLFW_KEY_EQUAL, "=", Key::Equals},
        {GLFW_KEY_MINUS, "-", Key::Minus},
        {GLFW_KEY_MINUS, ")", Key::Unknown},   // AZERTY: that key prints ")"
        {GLFW_KEY_SLASH, "=", Key::Equals},    // a layout with "=" there
        {GLFW_KEY_EQUAL, "+", Key::Plus},      // a layout with "+" unshifted
        {GLFW_KEY_APOSTROPHE, "\xC3\xB9", Key::Unknown},  // "ù" is no key of ours
        {GLFW_KEY_F11, nullptr, Key::F11},
        {GLFW_KEY_TAB, nullptr, Key::Tab},
        {GLFW_KEY_KP_ENTER, nullptr, Key::Enter},
        {GLFW_KEY_SPACE, " ", Key::Space},
        {GLFW_KEY_E, nullptr, Key::E},       // no keyboard map: the key's position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.native << " " << (c.name ? c.name : "(none)"));
        EXPECT_EQ(platform::logical_key(c.native, c.name), c.want);
    }
}

// A collector on an AZERTY layout, with a clipboard holding `clipboard`.
struct Azerty {
    std::string clipboard = "presse-papiers";
    InputCollector collector{[](int key, int) -> const char* {
                                 static const std::map<int, const char*> names = {
                                     {GLFW_KEY_W, "z"}, {GLFW_KEY_Z, "w"}, {GLFW_KEY_Q, "a"}, {GLFW_KEY_A, "q"},
                                     {GLFW_KEY_C, "c"}, {GLFW_KEY_X, "x"}, {GLFW_KEY_V, "v"}};
                                 auto found = names.find(key);
                                 return found != names.end() ? found->second : nullptr;
                             },
                             [this] { return clipboard; }};
};

TEST(InputCollector, CtrlWithTheKeyMarkedZGivesCtrlZOnAzerty) {
    Azerty azerty;
    azerty.collector.on_key(GLFW_KEY_LEFT_CONTROL, 0, GLFW_PRESS, 0);
    azerty.collector.on_key(GLFW_KEY_W, 0, GLFW_PRESS, GLFW_MOD_CONTROL);
    auto input = azerty.collector.take_frame(1.0, 0.016f);
    ASSERT_EQ(input.events.size(), 1u);
    EXPECT_EQ(input.consume_presses(Key::Z, {true, false, false}), 1u);
    EXPECT_TRUE(input.key_down(Key::Z));
    EXPECT_FALSE(input.key_down(Key::W));
    EXPECT_TRUE(input.modifiers.ctrl);
    EXPECT_TRUE(input.modifiers.command);
}

TEST(InputCollector, ModifierKeyPressCountsAsHeldEvenWithoutItsBit) {
    InputCollector collector{nullptr, nullptr};
    // X11 reports a modifier's own press with the state before it.
    collector.on_key(GLFW_KEY_LEFT_SHIFT, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(collector.take_frame(0, 0.016f).modifiers.shift);
    collector.on_key(GLFW_KEY_LEFT_SHIFT, 0, GLFW_RELEASE, GLFW_MOD_SHIFT);
    EXPECT_FALSE(collector.take_frame(0, 0.016f).modifiers.shift);
}

TEST(InputCollector, ReleaseEndsTheKeyItsPressProduced) {
    // The layout changes while the key is held: the release still ends the same logical key.
    const char* name = "z";
    InputCollector collector{[&name](int, int) { return name; }, nullptr};
    collector.on_key(GLFW_KEY_W, 0, GLFW_PRESS, 0);
    name = "w";
    collector.on_key(GLFW_KEY_W, 0, GLFW_REPEAT, 0);
    collector.on_key(GLFW_KEY_W, 0, GLFW_RELEASE, 0);
    auto input = collector.take_frame(0, 0.016f);
    ASSERT_EQ(input.events.size(), 3u);
    for (const auto& event : input.events) EXPECT_EQ(std::get<platform::KeyEvent>(event).key, Key::Z);
    EXPECT_TRUE(std::get<platform::KeyEvent>(input.events[1]).repeat);
    EXPECT_FALSE(input.key_down(Key::Z));
    EXPECT_TRUE(input.released[platform::FrameInput::index(Key::Z)]);
}

TEST(InputCollector, ClipboardShortcutsBecomeClipboardEvents) {
    Azerty azerty;
    auto& c = azerty.collector;
    c.on_key(GLFW_KEY_C, 0, GLFW_PRESS, GLFW_MOD_CONTROL);
    c.on_key(GLFW_KEY_X, 0, GLFW_PRESS, GLFW_MOD_CONTROL);
    c.on_key(GLFW_KEY_V, 0, GLFW_PRESS, GLFW_MOD_CONTROL);
    c.on_key(GLFW_KEY_INSERT, 0, GLFW_PRESS, GLFW_MOD_SHIFT);
    c.on_key(GLFW_KEY_C, 0, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);  // not a copy
    auto input = c.take_frame(0, 0.016f);
    EXPECT_TRUE(input.has_copy());
    EXPECT_TRUE(input.has_cut());
    EXPECT_EQ(input.pastes(), (std::vector<std::string>{"presse-papiers", "presse-papiers"}));
    // The key presses stay for the text fields, which handle the same keys themselves.
    EXPECT_EQ(input.press_count(Key::C), 2u);
}

TEST(InputCollector, CtrlMajVIsAPasteAndMajSupprNoCut) {
    Azerty azerty;
    auto& c = azerty.collector;
    // Ctrl+Maj+V pastes page elements in place: it must be a paste like Ctrl+V.
    c.on_key(GLFW_KEY_V, 0, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
    // Maj+Suppr deletes the selection through the shortcut reader; as a cut it would act twice.
    c.on_key(GLFW_KEY_DELETE, 0, GLFW_PRESS, GLFW_MOD_SHIFT);
    auto input = c.take_frame(0, 0.016f);
    EXPECT_EQ(input.pastes(), (std::vector<std::string>{"presse-papiers"}));
    EXPECT_FALSE(input.has_cut());
    EXPECT_TRUE(input.pressed(Key::Delete));
}

TEST(InputCollector, CtrlWithTheWheelZoomsInsteadOfScrolling) {
    InputCollector collector{nullptr, nullptr};
    collector.on_scroll(0, 1);
    collector.on_key(GLFW_KEY_LEFT_CONTROL, 0, GLFW_PRESS, 0);
    collector.on_scroll(0, 2);
    collector.on_scroll(0.5, -1);
    auto input = collector.take_frame(0, 0.016f);
    ASSERT_EQ(input.events.size(), 3u);
    EXPECT_EQ(std::get<platform::ScrollEvent>(input.events[0]).dy, 1.0f);
    // Two notches up zoom in by the square of one notch; one down undoes one notch.
    const float step = platform::kZoomPerWheelNotch;
    EXPECT_FLOAT_EQ(std::get<platform::ZoomEvent>(input.events[1]).ratio, step * step);
    EXPECT_FLOAT_EQ(std::get<platform::ZoomEvent>(input.events[2]).ratio, 1.0f / step);
    EXPECT_GT(step, 1.0f);
}

TEST(InputCollector, StateCarriesOverWhileEventsGoWithTheirFrame) {
    InputCollector collector{nullptr, nullptr};
    collector.on_pointer_moved({10, 20});
    collector.on_button(0, GLFW_PRESS, 0);
    collector.on_char('a');
    collector.on_char(0x08);  // control characters are no text
    collector.on_drop({"/tmp/a.pdf", "/tmp/b.pdf"});
    collector.on_close_requested();
    EXPECT_TRUE(collector.has_pending());
    auto first = collector.take_frame(1.0, 0.016f);
    EXPECT_TRUE(first.arrived);
    EXPECT_EQ(first.events.size(), 3u);
    EXPECT_EQ(first.dropped_files.size(), 2u);
    EXPECT_TRUE(first.close_requested);

    EXPECT_FALSE(collector.has_pending());
    auto second = collector.take_frame(2.0, 0.016f);
    EXPECT_FALSE(second.arrived);
    EXPECT_TRUE(second.events.empty());
    EXPECT_TRUE(second.dropped_files.empty());
    EXPECT_FALSE(second.close_requested);
    EXPECT_TRUE(second.buttons_down[0]);
    ASSERT_TRUE(second.pointer);
    EXPECT_EQ(*second.pointer, (platform::Point{10, 20}));

    collector.on_pointer_left();
    EXPECT_FALSE(collector.take_frame(3.0, 0.016f).pointer);
}

}  // namespace
