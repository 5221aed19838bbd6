/*
 * Lays out styled spans in a box of a given width and checks the lines that come back: their
 * texts, positions, baselines and heights. Most tests use an advance of one point per character,
 * so a width can be read as a character count and expected values worked out by hand.
 * Justification and list items use Helvetica widths instead, where uneven letters matter.
 */
#include "text/layout.h"

#include <gtest/gtest.h>

#include "text_fixtures.h"

#include "text/standard_metrics.h"

namespace {

using test::line_texts;

using pdf::CharStyle;
using pdf::LayoutParams;
using pdf::StyledSpan;
using pdf::TextAlign;
using richtext::layout_paragraphs;

CharStyle sized(float size) {
    CharStyle s;
    s.size = size;
    return s;
}

// Every character one point wide: widths in the tests are character counts.
float unit_advance(char32_t, const CharStyle&) { return 1.0f; }

// By default lines are exactly as high as their font size and list handling is off, so a test
// turns on just what it checks.
LayoutParams plain(float line_factor = 1.0f, float list_indent = 0) {
    LayoutParams p;
    p.line_factor = line_factor;
    p.list_indent = list_indent;
    return p;
}

std::vector<std::string> texts(const richtext::LayoutLine& line) {
    std::vector<std::string> out;
    for (const auto& run : line.runs) out.push_back(run.text);
    return out;
}

TEST(LayoutParagraphs, NoSpansGiveOneEmptyLineAtTheDefaultSize) {
    const auto lines = layout_paragraphs({}, 100, TextAlign::Left, unit_advance, plain(1.5f));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].runs.empty());
    // The baseline is 0.95 of the default size 12, and the line factor does not move it. It does
    // scale the advance: 12 * 1.5 = 18.
    EXPECT_FLOAT_EQ(lines[0].baseline, 11.4f);
    EXPECT_FLOAT_EQ(lines[0].advance, 18.0f);
}

TEST(LayoutParagraphs, FinalLineFeedAddsAnEmptyLineAtTheFirstSpansSize) {
    const auto lines = layout_paragraphs({{"", sized(10)}, {"ab\n", sized(20)}}, 100, TextAlign::Left,
                                         unit_advance, plain());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].advance, 20.0f);
    EXPECT_TRUE(lines[1].runs.empty());
    // The first line is 20 high, then comes 0.95 * 10. The empty line takes size 10 from the first
    // span even though that span has no text.
    EXPECT_FLOAT_EQ(lines[1].baseline, 20.0f + 9.5f);
    EXPECT_FLOAT_EQ(lines[1].advance, 10.0f);
}

TEST(LayoutParagraphs, WrapsWordsAndDropsTheSpaceAtTheWrap) {
    // "aaa bbb ccc" in 7 points: "aaa bbb" fits (7), " ccc" wraps and loses its space.
    const auto lines = layout_paragraphs({{"aaa bbb ccc", sized(10)}}, 7, TextAlign::Left, unit_advance, plain());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(texts(lines[0]), std::vector<std::string>{"aaa bbb"});
    EXPECT_EQ(texts(lines[1]), std::vector<std::string>{"ccc"});
    // Three letters: the dropped space must not be counted in the width either.
    EXPECT_FLOAT_EQ(lines[1].runs[0].width, 3.0f);
    EXPECT_FLOAT_EQ(lines[1].baseline, 10.0f + 9.5f);
}

TEST(LayoutParagraphs, CutsAWordLongerThanAnyLine) {
    // The floor: a 4-point box lays out as 10 points wide (plus the filling slack).
    const auto lines = layout_paragraphs({{"abcdefghijklmnopqrstuvw", sized(10)}}, 4, TextAlign::Left,
                                         unit_advance, plain());
    // Twenty-three letters at ten to a line give 10, 10 and 3.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(texts(lines[0]), std::vector<std::string>{"abcdefghij"});
    EXPECT_EQ(texts(lines[2]), std::vector<std::string>{"uvw"});
    // Even a character wider than the box has to be placed, or the layout could never move on.
    const auto wide = [](char32_t, const CharStyle&) { return 50.0f; };
    const auto huge = layout_paragraphs({{"xy", sized(10)}}, 20, TextAlign::Left, wide, plain());
    ASSERT_EQ(huge.size(), 2u);  // each character alone, however wide
    EXPECT_EQ(texts(huge[1]), std::vector<std::string>{"y"});
}

TEST(LayoutParagraphs, AlignsLinesAndIgnoresTrailingSpaces) {
    struct Case {
        TextAlign align;
        float width;
        float want_x;
    };
    // The text counts as 3 points without its trailing spaces. That leaves 20 - 3 = 17 on the
    // right, half of it when centred, and 10 - 3 = 7 for the narrow box.
    const Case cases[] = {
        {TextAlign::Left, 20, 0},
        {TextAlign::Right, 20, 17},
        {TextAlign::Centre, 20, 8.5f},
        {TextAlign::Right, 2, 7},  // a box under 10 points is set as 10 points wide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const auto lines = layout_paragraphs({{"abc   ", sized(10)}}, c.width, c.align, unit_advance, plain());
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(texts(lines[0]), std::vector<std::string>{"abc"});
        EXPECT_FLOAT_EQ(lines[0].runs[0].x, c.want_x);
    }
    const auto wide = [](char32_t, const CharStyle&) { return 30.0f; };
    const auto overflow = layout_paragraphs({{"a", sized(10)}}, 20, TextAlign::Right, wide, plain());
    // The free space would be 20 - 30 = -10. It is held at zero, so the text starts at the left
    // edge instead of before it.
    EXPECT_FLOAT_EQ(overflow[0].runs[0].x, 0.0f);
}

TEST(LayoutParagraphs, JustifiesEveryLineButTheLast) {
    const auto adv = richtext::helvetica_advance;
    const float width = 100;
    const auto lines = layout_paragraphs(
        {{"Le c\u0153ur \u00E0 l\u2019\u00E9t\u00E9, \u00E7a d\u00E9\u00E7oit \u2014 \u0152uvre 3 \u20AC oui et non", sized(12)}},
        width, TextAlign::Justified, adv, plain());
    ASSERT_GE(lines.size(), 3u);
    // Leaves out the last line, which keeps its natural width.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& last = lines[i].runs.back();
        // The stretched gaps are added up in floating point, so the right edge is compared with a
        // tolerance.
        EXPECT_NEAR(last.x + last.width, width, 1e-3);
        for (const auto& run : lines[i].runs) EXPECT_NE(run.text.front(), ' ');
    }
    const auto& final_runs = lines.back().runs;
    EXPECT_FLOAT_EQ(final_runs.front().x, 0.0f);
    EXPECT_LT(final_runs.back().x + final_runs.back().width, width - 1);
    // A line without spaces is not widened.
    const auto one = layout_paragraphs({{"aaaaaaaaaaaaaaaa", sized(10)}}, 12, TextAlign::Justified, unit_advance, plain());
    EXPECT_FLOAT_EQ(one[0].runs[0].x, 0.0f);
    EXPECT_FLOAT_EQ(one[0].runs[0].width, 12.0f);
}

TEST(LayoutParagraphs, ListItemsHangTheirTextAfterTheMarker) {
    const auto adv = richtext::helvetica_advance;
    const CharStyle s = sized(10);
    // The width of the marker is the dash and the space after it.
    const float marker = adv(U'-', s) + adv(U' ', s);
    struct Case {
        std::string text;
        TextAlign align;
        float indent;
        bool list;
    };
    // A list item needs all three: left alignment, an indent above zero, and a space after the
    // dash. Each of the other cases takes one of them away.
    const Case cases[] = {
        {"- item item item item", TextAlign::Left, 15, true},
        {"- item item item item", TextAlign::Left, 0, false},
        {"- item item item item", TextAlign::Centre, 15, false},
        {"-item item item item", TextAlign::Left, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.indent));
        const auto lines = layout_paragraphs({{c.text, s}}, 60, c.align, adv, plain(1.0f, c.indent));
        ASSERT_GE(lines.size(), 2u);
        if (c.list) {
            // The text hangs at the larger of the indent and the marker width, so a wide marker
            // cannot run into it. Here the marker is about 6 points, so 15 wins and leaves 45 for
            // the text, enough for two words.
            const float hang = std::max(15.0f, marker);
            EXPECT_EQ(lines[0].runs[0].text, "-");
            EXPECT_FLOAT_EQ(lines[0].runs[0].x, 0.0f);
            EXPECT_EQ(lines[0].runs[1].text, "item item");
            EXPECT_FLOAT_EQ(lines[0].runs[1].x, hang);
            EXPECT_FLOAT_EQ(lines[1].runs[0].x, hang);
        } else {
            // Without list handling the dash stays in one run with the text that follows it.
            EXPECT_TRUE(lines[0].runs[0].text.starts_with("-"));
            EXPECT_NE(lines[0].runs[0].text, "-");
        }
    }
}

TEST(LayoutParagraphs, AddsParagraphGapsAndSplitsRunsAtStyleChanges) {
    LayoutParams p = plain();
    // One gap per paragraph, placed before it: none before the first, 4 before the second.
    p.paragraph_gaps = {0, 4};
    CharStyle bold = sized(10);
    bold.bold = true;
    // Paragraphs end at line feeds, not at span borders, so "cd" stays on the first line as a
    // second run.
    const auto lines = layout_paragraphs({{"ab", sized(10)}, {"cd\ne\nf", bold}}, 100, TextAlign::Left, unit_advance, p);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(texts(lines[0]), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_FLOAT_EQ(lines[0].runs[1].x, 2.0f);
    // One line of 10, the gap of 4, then 0.95 * 10 down to the baseline.
    EXPECT_FLOAT_EQ(lines[1].baseline, 10 + 4 + 9.5f);
    EXPECT_FLOAT_EQ(lines[2].baseline, 10 + 4 + 10 + 4 + 9.5f);  // the last gap repeats
}

}  // namespace

namespace {


TEST(LayoutParagraphs, ASoftHyphenShowsOnlyWhereALineBreaksAtIt) {
    struct Case {
        float width;
        std::vector<std::string> want;
    };
    // The joined line takes 14 points. Breaking after "bb" needs 8 for the start and its space, 2
    // for the letters and 1 for the hyphen, 11 in all: that fits in 11.5 but not in 10.5. The
    // later break would need 13.
    const Case cases[] = {
        {20, {"aaaaaaa bbbbcc"}},       // the word fits: joined, no hyphen
        {11.5f, {"aaaaaaa bb-", "bbcc"}},  // the word breaks at a soft hyphen, which shows
        {10.5f, {"aaaaaaa", "bbbbcc"}},    // no room for the first part and its hyphen: the word goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto lines = layout_paragraphs({{"aaaaaaa bb\u00ADbb\u00ADcc", sized(10)}}, c.width, TextAlign::Left,
                                             unit_advance, plain());
        EXPECT_EQ(line_texts(lines), c.want);
    }
}

// The start is an index into the whole text, including characters that no line shows. Eight
// letters and a space put the second line at 9, and eight more with the line feed put the third at
// 18.
TEST(LayoutParagraphs, LinesKnowWhereTheirTextStarts) {
    const auto lines =
        layout_paragraphs({{"aaaaaaaa bbbbbbbb\ncc", sized(10)}}, 10, TextAlign::Left, unit_advance, plain());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, 0u);
    EXPECT_EQ(lines[1].first, 9u);   // after the space the wrap dropped
    EXPECT_EQ(lines[2].first, 18u);  // after the line feed
}

}  // namespace
