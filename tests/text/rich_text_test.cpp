/*
 * Edits, joins and restyles text that carries one style per character, then compares the styles
 * that result. Most checks use the font size as a label: characters get distinct sizes, the
 * operation runs, and the list of sizes shows which style each character ended with. The font
 * tests read the font number instead, where 0 is the standard family and n is the n-th entry of
 * the font list.
 */
#include "text/rich_text.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using pdf::CharStyle;
using pdf::FontEntry;
using pdf::RichText;
using pdf::StyledSpan;

CharStyle sized(float size) {
    CharStyle s;
    s.size = size;
    return s;
}

std::vector<float> sizes(const RichText& rich) {
    std::vector<float> out;
    for (const auto& s : rich.styles) out.push_back(s.size);
    return out;
}

TEST(RichTextSetText, KeepsTheStylesOfWhatDidNotChange) {
    struct Case {
        std::string before;
        std::string after;
        std::vector<float> want;  // sizes; the old characters are numbered 1, 2, 3...; typed ones get 99
    };
    // What the two texts share at the start keeps its styles, then what they share at the end, and
    // the rest is typed. "Bonjour" to "Bonsoir" keeps "Bon" and "r", so "soi" gets 99. The start
    // is matched first: in "aa" to "aaa" it takes both old letters, and the new one is the last.
    const Case cases[] = {
        {"Bonjour", "Bonsoir", {1, 2, 3, 99, 99, 99, 7}},
        {"aa", "aaa", {1, 2, 99}},
        {"aaa", "aa", {1, 2}},
        {"abc", "c", {3}},
        {"", "xy", {99, 99}},
        {"ab", "ab\nab", {1, 2, 99, 99, 99}},
        {"aéb", "a€éb", {1, 99, 2, 3}},
        {"a\U0001F600b", "ab", {1, 3}},
        {"abc", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before + " -> " + c.after);
        RichText rich;
        rich.text = c.before;
        // The number of styles comes from from_spans because it counts characters, not bytes:
        // "aéb" is four bytes long but needs three styles.
        for (std::size_t i = 0; i < pdf::RichText::from_spans({{c.before, {}}}).styles.size(); ++i) {
            rich.styles.push_back(sized(static_cast<float>(i + 1)));
        }
        rich.set_text(c.after, sized(99));
        EXPECT_EQ(rich.text, c.after);
        EXPECT_EQ(sizes(rich), c.want);
    }
}

TEST(RichTextSetText, UnchangedTextKeepsEveryStyle) {
    RichText rich = RichText::from_spans({{"abc", sized(5)}});
    rich.set_text("abc", sized(99));
    EXPECT_EQ(sizes(rich), (std::vector<float>{5, 5, 5}));
}

TEST(RichTextSpans, MergesEqualNeighboursAndDropsEmptySpans) {
    // Size 1 belongs to the empty span and must vanish. The two spans of size 2 come back from
    // to_spans as one, "abc".
    const RichText rich = RichText::from_spans({{"", sized(1)}, {"ab", sized(2)}, {"c", sized(2)}, {"é", sized(3)}});
    EXPECT_EQ(rich.text, "abcé");
    EXPECT_EQ(sizes(rich), (std::vector<float>{2, 2, 2, 3}));
    EXPECT_EQ(rich.to_spans(), (std::vector<StyledSpan>{{"abc", sized(2)}, {"é", sized(3)}}));
    EXPECT_TRUE(RichText{}.to_spans().empty());
}

TEST(RichTextSpans, NaNSizesNeverShareASpan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal to itself, so even two characters given the same style compare as different
    // and each gets its own span.
    const RichText rich = RichText::from_spans({{"ab", sized(nan)}});
    EXPECT_EQ(rich.to_spans().size(), 2u);
}

FontEntry entry(std::string family, bool bold, bool system) {
    FontEntry e;
    e.family = std::move(family);
    e.bold = bold;
    e.system = system;
    return e;
}

TEST(RichTextApplyFont, PrefersSystemFacesThenTheCharactersOwnFace) {
    const std::vector<FontEntry> fonts = {entry("Serif", false, false), entry("Sans", true, false),
                                          entry("Sans", false, true), entry("Serif", true, false)};
    struct Case {
        std::string family;
        bool bold;
        std::uint16_t want;
    };
    const Case cases[] = {
        {"Sans", true, 3},    // a regular system face beats the bold document face
        {"Sans", false, 3},
        {"Serif", true, 4},   // document faces: the matching face first
        {"Serif", false, 1},
        {"Mono", false, 0},   // not in the list: the standard family
        {"sans", false, 0},   // families compare exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        CharStyle s;
        s.bold = c.bold;
        // Font 7 is beyond the four entries and is no expected result, so a call that left the
        // font alone would show.
        s.font = 7;
        RichText rich = RichText::from_spans({{"x", s}});
        rich.apply_font(0, 1, fonts, c.family);
        EXPECT_EQ(rich.styles[0].font, c.want);
        EXPECT_EQ(rich.styles[0].bold, c.bold);
    }
}

TEST(RichTextApplyFont, ChangesOnlyTheRangeWithinTheText) {
    CharStyle s;
    s.font = 5;
    RichText rich = RichText::from_spans({{"abcd", s}});
    // The end is cut back to the four characters there are, so only the third and fourth change.
    rich.apply_font(2, 100, {entry("Sans", false, true)}, "Sans");
    EXPECT_EQ(rich.styles[1].font, 5);
    EXPECT_EQ(rich.styles[2].font, 1);
    EXPECT_EQ(rich.styles[3].font, 1);
    // With an empty list no family can be found, and the range falls back to the standard family,
    // 0.
    rich.apply_font(0, 2, {}, "Sans");
    EXPECT_EQ(rich.styles[0].font, 0);
    rich.apply_font(3, 2, {}, "Sans");  // an empty range changes nothing
    EXPECT_EQ(rich.styles[3].font, 1);
}

}  // namespace
