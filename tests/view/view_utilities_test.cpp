/*
 * Checks small helpers of the view: shortened text, page selection, value texts, the lines of the
 * page pictogram, a slider, the removal of arrow keys and the text style flags. Most are plain
 * functions from input to result and are checked against tables or worked numbers. The slider
 * needs a headless GUI, where the pointer is moved and a frame drawn before its answer is read.
 */
#include "view/view_utilities.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/headless_gui.h"

namespace {

using Pages = std::vector<std::uint64_t>;

TEST(ElideText, OneLineCutByCharacters) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string want;
    };
    const std::string accented30 = "éèàùâêîôûçéèàùâêîôûçéèàùâêîôû";  // 29 letters …
    // Each line break becomes one space, so "\r\n" leaves two. The limit counts characters rather
    // than bytes, and the ellipsis comes on top of it: a text cut at 28 ends up with 29
    // characters. An empty text gets no ellipsis, even though "abc" cut to 0 is nothing else.
    const Case cases[] = {
        {"ab\r\ncd", 28, "ab  cd"},
        {"Rapport annuel de la société", 28, "Rapport annuel de la société"},  // 28: unchanged
        {"Rapport annuel de la sociétés", 28, "Rapport annuel de la société…"},
        {accented30 + "ç", 30, accented30 + "ç"},  // 30 accented letters are 30 characters
        {accented30 + "çé", 30, accented30 + "ç…"},
        {"ligne\nsuivante", 5, "ligne…"},
        {"", 3, ""},
        {"abc", 0, "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app::elide_text(c.text, c.max), c.want);
    }
}

TEST(TogglePageSelection, ClickTogglesShiftAddsRanges) {
    struct Case {
        Pages selected;
        std::optional<std::uint64_t> anchor;
        std::uint64_t clicked;
        bool shift;
        Pages want;
    };
    // With shift, the pages from anchor to click are added in either direction: anchor 7 and click
    // 4 add 4, 5, 6 and 7 to {2}. Without shift the anchor is ignored, and without an anchor shift
    // adds the clicked page alone. The result comes back sorted and free of duplicates, as {6, 1,
    // 6} shows.
    const Case cases[] = {
        {{2, 5}, std::nullopt, 5, false, {2}},
        {{2, 5}, 9, 7, false, {2, 5, 7}},
        {{2}, 7, 4, true, {2, 4, 5, 6, 7}},
        {{}, std::nullopt, 3, true, {3}},
        {{6, 1, 6}, 2, 2, true, {1, 2, 6}},  // unsorted input with a duplicate, range of one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.selected) + " click " + std::to_string(c.clicked));
        EXPECT_EQ(app::toggle_page_selection(c.selected, c.anchor, c.clicked, c.shift), c.want);
    }
}

TEST(TextFormatters, BoolAndCount) {
    EXPECT_EQ(app::bool_text(true), "true");
    EXPECT_EQ(app::bool_text(false), "false");
    // An unknown count is shown as a dash, which keeps it apart from a known count of zero.
    EXPECT_EQ(app::count_text_or_dash(std::nullopt), "—");
    EXPECT_EQ(app::count_text_or_dash(0), "0");
    EXPECT_EQ(app::count_text_or_dash(12), "12");
}

TEST(PageGlyph, LinesForTheSmallAndLargePictograms) {
    const auto small = app::page_glyph_lines(12, 16);
    ASSERT_EQ(small.size(), 2u);
    // The height inside the insets is shared equally and each line sits in the middle of its
    // share: 16 - 2 * 3 = 10, two shares of 5, so the first line is at 3 + 2.5 = 5.5.
    EXPECT_FLOAT_EQ(small[0][0].y, 3 + 0.5f * 10 / 2);  // inset 3, inner height 10
    EXPECT_FLOAT_EQ(small[0][0].x, 2.5f);
    EXPECT_FLOAT_EQ(small[0][1].x, 9.5f);
    EXPECT_FLOAT_EQ(small[1][1].x, 6.0f);  // the last line stops in the middle
    const auto large = app::page_glyph_lines(22, 29);
    ASSERT_EQ(large.size(), 4u);
    // Here the inset is 4.64, which leaves 29 - 2 * 4.64 = 19.72 for four lines. The first lies
    // half a share below the inset and the last three and a half.
    EXPECT_NEAR(large[0][0].y, 4.64f + 0.5f * 19.72f / 4, 1e-4f);
    EXPECT_NEAR(large[3][0].y, 4.64f + 3.5f * 19.72f / 4, 1e-4f);
}

TEST(ThinSlider, PressPutsTheValueUnderThePointer) {
    test::HeadlessGui gui(400, 200);
    float value = 100;
    app::SliderResponse last;
    auto draw = [&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({400, 200});
        ImGui::Begin("slider", nullptr, ImGuiWindowFlags_NoDecoration);
        // A fixed position makes the pointer positions below exact: the slider starts at x = 20
        // and is 140 wide, for values from 48 to 220.
        ImGui::SetCursorScreenPos({20, 50});
        last = app::thin_slider("taille", value, 48, 220, 140, false);
        ImGui::End();
    };
    gui.frame(draw);
    EXPECT_FALSE(last.changed);
    EXPECT_EQ(value, 100);  // not changed until pressed

    // The usable track stops 8 short of each end, so the maximum is at 20 + 140 - 8 = 20 + 132 and
    // the minimum at 20 + 8.
    gui.move_mouse(20 + 132, 60);
    // One frame with the pointer over the slider comes before the press, so that the button goes
    // down on an item already under the pointer.
    gui.frame(draw);
    gui.set_mouse_button(0, true);
    gui.frame(draw);
    EXPECT_TRUE(last.changed);
    EXPECT_FLOAT_EQ(value, 220);
    gui.move_mouse(20 + 8, 60);
    gui.frame(draw);
    EXPECT_FLOAT_EQ(value, 48);
    gui.move_mouse(-50, 60);  // dragged past the end: clamped, no change
    gui.frame(draw);
    // The button is still held and the pointer is far to the left, but the value was at its
    // minimum already. The changed flag reports a new value, not a movement.
    EXPECT_FALSE(last.changed);
    EXPECT_FLOAT_EQ(value, 48);
    gui.set_mouse_button(0, false);
    gui.frame(draw);
}

TEST(ArrowKeys, AllArrowEventsAreRemovedInOrder) {
    using platform::Key;
    auto event = [](Key key, bool pressed) { return platform::KeyEvent{key, -1, pressed, false, {}}; };
    platform::FrameInput input;
    // Down comes as a release and the two other arrows as presses, and all three must go. The text
    // event stays, although it is of another type than the key events around it.
    input.events = {event(Key::Left, true), event(Key::A, true), platform::TextEvent{U'a'}, event(Key::Down, false),
                    event(Key::B, true), event(Key::Up, true)};
    app::remove_arrow_key_events(input);
    ASSERT_EQ(input.events.size(), 3u);
    EXPECT_EQ(std::get<platform::KeyEvent>(input.events[0]).key, Key::A);
    EXPECT_TRUE(std::holds_alternative<platform::TextEvent>(input.events[1]));
    EXPECT_EQ(std::get<platform::KeyEvent>(input.events[2]).key, Key::B);
}

TEST(StyleFlags, ReadAndToggleEachFlag) {
    pdf::CharStyle style;
    const char* labels[] = {"Gras", "Italique", "Souligné", "Barré"};
    // The labels are indexed along with kStyleFlags, so a new flag needs a label here at the same
    // place and a term in the sum below.
    for (std::size_t i = 0; i < app::kStyleFlags.size(); ++i) {
        const app::StyleFlag& flag = app::kStyleFlags[i];
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(flag.label, labels[i]);
        EXPECT_FALSE(flag.get(style));
        flag.toggle(style);
        EXPECT_TRUE(flag.get(style));
        // Only this flag changed.
        int set = int(style.bold) + int(style.italic) + int(style.underline) + int(style.strike);
        EXPECT_EQ(set, 1);
        // Switches the flag off again. The next round relies on it, since its sum must count one
        // flag only.
        flag.toggle(style);
    }
}

}  // namespace
