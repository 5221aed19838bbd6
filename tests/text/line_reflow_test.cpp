/*
 * Checks which lines of a paragraph pdf::reflow_touched_lines sets again after an edit, and when
 * it declines to. block_of builds a paragraph whose lines record their start in the text, the page
 * objects that draw them and their baselines. The tests pass it with edited spans, a width and
 * unit_advance, then look at the lines written and the objects removed, or at the refusal. As a
 * character is one point wide, a width of 14.5 holds fourteen characters, and no PDF or font is
 * needed.
 */
#include "text/line_reflow.h"

#include <gtest/gtest.h>

#include "text_fixtures.h"

namespace {

using test::line_texts;

using pdf::CharStyle;
using pdf::StyledSpan;
using pdf::TextAlign;

// Every character one point wide: widths are character counts.
float unit_advance(char32_t, const CharStyle&) { return 1.0f; }

CharStyle sized(float size) {
    CharStyle s;
    s.size = size;
    return s;
}

// A paragraph read as lines of the given texts, joined by spaces; line j drawn by the objects
// 10j and 10j + 1, its baseline 12 points below the one above.
pdf::TextBlock block_of(const std::vector<std::string>& lines) {
    pdf::TextBlock block;
    std::string text;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (j > 0) text += ' ';
        // Pushed after the joining space but before the line's own text, so text.size() is the
        // offset of the line's first character: lines of 14, 9 and 9 characters start at 0, 15 and
        // 25.
        block.lines.push_back({text.size(), {10 * j, 10 * j + 1}, 700.0f - 12.0f * static_cast<float>(j)});
        text += lines[j];
        block.object_indices.push_back(10 * j);
        block.object_indices.push_back(10 * j + 1);
    }
    block.spans = {{text, sized(10)}};
    block.line_count = lines.size();
    // Times the size of 10 this is a pitch of 12 points, the same step as between the baselines
    // above. The case that grows by a line relies on it: 676 - 12 = 664.
    block.layout.line_factor = 1.2f;
    return block;
}


TEST(ReflowTouchedLines, SetsFromTheFirstChangedLineToTheFirstThatStartsAsBefore) {
    const pdf::TextBlock block = block_of({"aaaa bbbb cccc", "dddd eeee", "ffff gggg"});
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;  // the lines written
        std::vector<std::uint64_t> removed;
        std::vector<float> baselines;
        bool to_end;
    };
    // The old lines are not the fullest possible: "dddd eeee ffff" is 14 characters and would fit
    // in 14.5. Unchanged text must still give nothing to write, not a fresh wrap.
    const Case cases[] = {
        {"nothing changed", "aaaa bbbb cccc dddd eeee ffff gggg", {}, {}, {}, false},
        {"a letter of the first line", "aaaa bxbb cccc dddd eeee ffff gggg", {"aaaa bxbb cccc"}, {0, 1}, {700}, false},
        {"a longer word pushes one word down, absorbed by the second line",
         "aaaa bbbbbb cccc dddd eeee ffff gggg", {"aaaa bbbbbb", "cccc dddd eeee"}, {0, 1, 10, 11}, {700, 688}, false},
        {"the space that ends a line", "aaaa bbbb cccc-dddd eeee ffff gggg", {"aaaa bbbb", "cccc-dddd eeee"},
         {0, 1, 10, 11}, {700, 688}, false},
        {"the last line, grown to one more", "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj",
         {"ffff gggg hhhh", "iiii jjjj"}, {20, 21}, {676, 664}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reflow = pdf::reflow_touched_lines(block, {{c.text, sized(10)}}, TextAlign::Left, 14.5f, unit_advance);
        ASSERT_TRUE(reflow);
        EXPECT_EQ(line_texts(reflow->lines), c.lines);
        EXPECT_EQ(reflow->removed, c.removed);
        EXPECT_EQ(reflow->baselines, c.baselines);
        EXPECT_EQ(reflow->to_end, c.to_end);
    }
}

TEST(ReflowTouchedLines, LeavesTheWholeParagraphWhenItsShapeChanges) {
    pdf::TextBlock block = block_of({"aaaa bbbb", "cccc"});
    const std::vector<StyledSpan> edited{{"aaaa bxbb cccc", sized(10)}};
    EXPECT_FALSE(pdf::reflow_touched_lines(block, edited, TextAlign::Centre, 10, unit_advance)) << "new alignment";
    block.fixed_box = std::pair{0.0f, 50.0f};
    EXPECT_FALSE(pdf::reflow_touched_lines(block, edited, TextAlign::Left, 10, unit_advance)) << "sized box";
    // The box is taken away again so that the missing lines are the only reason left to refuse.
    block.fixed_box.reset();
    block.lines.clear();
    EXPECT_FALSE(pdf::reflow_touched_lines(block, edited, TextAlign::Left, 10, unit_advance)) << "lines unknown";
}

TEST(ReflowTouchedLines, AStyleChangeIsAChange) {
    const pdf::TextBlock block = block_of({"aaaa bbbb", "cccc dddd"});
    // The characters stay the same and only the weight of "cccc" differs, so comparing text alone
    // would find no change. The second line, drawn by objects 10 and 11, is the one set again.
    CharStyle bold = sized(10);
    bold.bold = true;
    const auto reflow = pdf::reflow_touched_lines(
        block, {{"aaaa bbbb ", sized(10)}, {"cccc", bold}, {" dddd", sized(10)}}, TextAlign::Left, 9.5f, unit_advance);
    ASSERT_TRUE(reflow);
    EXPECT_EQ(line_texts(reflow->lines), (std::vector<std::string>{"cccc dddd"}));
    EXPECT_EQ(reflow->removed, (std::vector<std::uint64_t>{10, 11}));
}

}  // namespace
