#pragma once
// Setting rich text in the width of a box: paragraphs at line feeds, list items with a hanging
// indent, words filled greedily into lines (cut between characters when longer than a line), and
// every line aligned left, centred, right or justified. The layout knows no font: it measures
// characters through the advance function the caller hands in.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/rich_text.h"

namespace richtext {

// The advance of a character in a style, in points, letter spacing included.
using AdvanceFunction = std::function<float(char32_t, const pdf::CharStyle&)>;

// A run of equally styled text placed on a line.
struct LayoutRun {
    std::string text;      // UTF-8
    pdf::CharStyle style;
    float x = 0;           // start, from the left edge of the box
    float width = 0;       // sum of the advances of its characters (justification gaps excluded)
};

struct LayoutLine {
    std::vector<LayoutRun> runs;
    float baseline = 0;  // from the top of the box down to the baseline
    float advance = 0;   // the line's height step
    // The position, among the characters of the spans laid out (line feeds counted), of the
    // line's first character after a list marker; none for a line without one.
    std::optional<std::size_t> first;
};

// One character on its way through the layout.
struct CharElement {
    char32_t c = 0;
    pdf::CharStyle style;
    std::size_t index = 0;  // its position among the characters laid out
};

// Lays `spans` out in `width` points. Never fails; always gives at least one line.
std::vector<LayoutLine> layout_paragraphs(const std::vector<pdf::StyledSpan>& spans, float width,
                                          pdf::TextAlign align, const AdvanceFunction& advance,
                                          const pdf::LayoutParams& params);

// Whether `c` opens a list item (a bullet, a dash, an asterisk…) when a space follows it.
bool is_list_marker(char32_t c);

// The runs of one line starting at `start_x`: a new run at each change of style and, when
// justifying, at each word; every space moves what follows by `extra_per_space` more.
std::vector<LayoutRun> emit_line(const std::vector<CharElement>& chars, float start_x, float extra_per_space,
                                 bool justify, const AdvanceFunction& advance);

}  // namespace richtext
