/*
 * Exercises the per-frame event list with hand-built events and no window or toolkit. Queries such
 * as pressed, press_count and pastes leave the list as it is, while consume_presses and
 * take_key_events remove what they match, and the presses they remove stay readable through
 * removed_presses. Pattern matching is tested on its own first, because consuming presses depends
 * on it.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

namespace {

using platform::FrameInput;
using platform::Key;
using platform::KeyEvent;
using platform::KeyPattern;
using platform::Modifiers;

// The aggregate's order is alt, ctrl, shift, command, unlike the ctrl, shift, alt order of
// KeyPattern. Command follows ctrl here, so mods(true, true) gives {false, true, true, true}.
Modifiers mods(bool ctrl, bool shift = false, bool alt = false) { return {alt, ctrl, shift, ctrl}; }

KeyEvent press(Key key, Modifiers m = {}, bool repeat = false) { return {key, -1, true, repeat, m}; }
KeyEvent release(Key key, Modifiers m = {}) { return {key, -1, false, false, m}; }

TEST(KeyPattern, NamedModifiersMustBeHeldAndCtrlMustMatch) {
    struct Case {
        KeyPattern pattern;
        Modifiers held;
        bool matches;
    };
    const KeyPattern ctrl{true, false, false};
    const KeyPattern ctrl_shift{true, true, false};
    const KeyPattern none{};
    const KeyPattern shift{false, true, false};
    const Case cases[] = {
        {ctrl, mods(true), true},
        {ctrl, mods(true, true), true},          // Maj not named: ignored
        {ctrl, mods(true, false, true), true},   // Alt not named: ignored
        {ctrl, mods(false), false},
        {ctrl_shift, mods(true), false},
        {ctrl_shift, mods(true, true), true},
        {none, mods(false), true},
        {none, mods(false, true, true), true},
        {none, mods(true), false},               // no Ctrl named: Ctrl must not be held
        {none, Modifiers{false, false, false, true}, false},  // nor the command modifier
        {shift, mods(false), false},
        {shift, mods(false, true), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].pattern.matches(cases[i].held), cases[i].matches);
    }
}

TEST(FrameInput, PressTestCountsRepeatsAndRemovesNothing) {
    FrameInput input;
    // A held key shows up as a further press with the repeat flag, so the count below is 2; the
    // release adds nothing to it.
    input.events = {press(Key::Z, mods(true)), press(Key::Z, mods(true), true), release(Key::Z)};
    EXPECT_TRUE(input.pressed(Key::Z));
    EXPECT_EQ(input.press_count(Key::Z), 2u);
    EXPECT_FALSE(input.pressed(Key::Y));
    EXPECT_EQ(input.events.size(), 3u);
}

TEST(FrameInput, ConsumingTestRemovesOnlyMatchingPressesInOrder) {
    FrameInput input;
    input.events = {platform::TextEvent{U'a'}, press(Key::S, mods(true, true)), press(Key::S, mods(true)),
                    press(Key::S, mods(false)), release(Key::S)};
    // Ctrl+Maj+S first: Ctrl+S presses stay for the Ctrl pattern.
    EXPECT_EQ(input.consume_presses(Key::S, {true, true, false}), 1u);
    // Asking in the other order would fail: the Ctrl pattern ignores an unnamed Maj, so it would
    // take both Ctrl presses and leave none for Ctrl+Maj.
    EXPECT_EQ(input.consume_presses(Key::S, {true, false, false}), 1u);
    ASSERT_EQ(input.events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<platform::TextEvent>(input.events[0]));
    EXPECT_TRUE(input.pressed(Key::S));  // the press without Ctrl is still there
    EXPECT_EQ(input.consume_presses(Key::S, {true, false, false}), 0u);
    // Removals add up over successive calls, one from each of the first two; the third call
    // matched nothing and adds nothing.
    EXPECT_EQ((std::vector<Key>{Key::S, Key::S}), input.removed_presses());
}

TEST(FrameInput, TakeKeyEventsReturnsRemovedEventsInOrderIncludingReleases) {
    FrameInput input;
    input.events = {press(Key::Left), press(Key::Up, mods(false, true)), release(Key::Left), press(Key::A)};
    // The predicate sees releases as well as presses, so the release of Left is taken along with
    // the presses of Left and Up, leaving just A.
    auto taken = input.take_key_events([](const KeyEvent& e) { return e.key == Key::Left || e.key == Key::Up; });
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].key, Key::Left);
    EXPECT_EQ(taken[1].key, Key::Up);
    EXPECT_FALSE(taken[2].pressed);
    EXPECT_EQ(input.events.size(), 1u);
    // Releases are not presses: only the two presses are reported as removed.
    EXPECT_EQ(input.removed_presses().size(), 2u);
}

TEST(FrameInput, ClipboardEventsAreReadWithoutRemoval) {
    FrameInput input;
    input.events = {platform::CopyEvent{}, platform::PasteEvent{"un"}, platform::PasteEvent{"deux"}};
    EXPECT_TRUE(input.has_copy());
    EXPECT_FALSE(input.has_cut());
    EXPECT_EQ(input.pastes(), (std::vector<std::string>{"un", "deux"}));
    EXPECT_EQ(input.events.size(), 3u);
}

}  // namespace
