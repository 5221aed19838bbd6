#include "text/layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/utf8.h"

namespace richtext {

namespace {

constexpr float kDefaultSize = 12;
constexpr float kMinimumWidth = 10;
constexpr float kFillSlack = 0.01f;
constexpr char32_t kSoftHyphen = 0x00AD;
constexpr float kJustifiedSpaceShrink = 1.0f / 3;

using Chars = std::vector<CharElement>;

struct PendingLine {
    Chars chars;
    std::size_t paragraph = 0;
    float hang = 0;  // the list item's hanging indent, or the paragraph's first-line indent
    bool first = false;
    bool last = false;
    std::optional<CharElement> marker;  // on a list item's first line
};

float width_of(const Chars& chars, const AdvanceFunction& advance) {
    float total = 0;
    for (const auto& e : chars) total += advance(e.c, e.style);
    return total;
}

std::vector<Chars> split_paragraphs(const std::vector<pdf::StyledSpan>& spans) {
    std::vector<Chars> paragraphs(1);
    std::size_t index = 0;
    for (const auto& span : spans) {
        for (const char32_t c : platform::utf8_to_utf32(span.text)) {
            if (c == U'\n') {
                paragraphs.emplace_back();
            } else {
                paragraphs.back().push_back({c, span.style, index});
            }
            ++index;
        }
    }
    return paragraphs;
}

// Fills the words of one paragraph into lines of at most `available` points.
void fill_paragraph(Chars paragraph, std::size_t index, float width, bool lists, float first_indent,
                    float space_shrink, const AdvanceFunction& advance, const pdf::LayoutParams& params,
                    std::vector<PendingLine>& out) {
    std::optional<CharElement> marker;
    float hang = 0;
    if (lists && paragraph.size() >= 2 && is_list_marker(paragraph[0].c) && paragraph[1].c == U' ') {
        marker = paragraph[0];
        const auto text_start = std::find_if(paragraph.begin() + 1, paragraph.end(),
                                             [](const CharElement& e) { return e.c != U' '; });
        paragraph.erase(paragraph.begin(), text_start);
        const float marker_width = advance(marker->c, marker->style) + advance(U' ', marker->style);
        hang = std::isnan(marker_width) ? params.list_indent : std::max(params.list_indent, marker_width);
    }

    // Words begin at spaces, and word parts after a soft hyphen, where a line may break too.
    std::vector<Chars> words(1);
    for (const auto& e : paragraph) {
        if (e.c == U' ' || (!words.back().empty() && words.back().back().c == kSoftHyphen)) words.emplace_back();
        words.back().push_back(e);
    }
    // A soft hyphen takes no room inside a line; a line that ends on one shows a hyphen. Justified
    // spaces may shrink, as typesetters let them, by a third.
    const auto room_of = [&](const CharElement& e) {
        if (e.c == kSoftHyphen) return 0.0f;
        const float a = advance(e.c, e.style);
        return e.c == U' ' ? a * (1 - space_shrink) : a;
    };
    const auto cut_allowance = [&](const Chars& word) {
        return !word.empty() && word.back().c == kSoftHyphen ? advance(U'-', word.back().style) : 0.0f;
    };

    // The first line of an indented paragraph starts further right, as a list item's lines do.
    const bool indented = !marker && first_indent > 0;
    const auto room = [&](float line_hang) { return std::max(width - line_hang, kMinimumWidth) + kFillSlack; };
    const std::size_t first_line = out.size();
    float available = 0;
    const auto open_line = [&] {
        const bool first = out.size() == first_line;
        const float line_hang = first && indented ? first_indent : hang;
        out.push_back({{}, index, line_hang, first, false, std::nullopt});
        available = room(line_hang);
    };
    open_line();
    float used = 0;
    bool in_step = true;  // the current line started where a line started before
    for (auto& word : words) {
        float word_width = 0;
        for (const auto& e : word) word_width += room_of(e);
        const auto drop_leading_space = [&] {
            if (!word.empty() && word.front().c == U' ') {
                word_width -= room_of(word.front());
                word.erase(word.begin());
            }
        };
        // A kept break ends a line that itself started where a line started before (the text
        // before it is as it was set); once words are pushed past one, lines fill until they meet
        // a kept break again.
        const bool kept_break =
            !word.empty() && std::binary_search(params.kept_breaks.begin(), params.kept_breaks.end(),
                                                word.size() > 1 && word.front().c == U' ' ? word[1].index
                                                                                          : word.front().index);
        if (out.back().chars.empty()) {
            drop_leading_space();
        } else if ((kept_break && in_step) || used + word_width + cut_allowance(word) > available) {
            open_line();
            used = 0;
            drop_leading_space();
            in_step = kept_break;
        }
        if (word_width > available) {
            for (const auto& e : word) {
                const float a = room_of(e);
                if (!out.back().chars.empty() && used + a > available) {
                    open_line();
                    used = 0;
                    in_step = false;
                }
                out.back().chars.push_back(e);
                used += a;
            }
        } else {
            out.back().chars.insert(out.back().chars.end(), word.begin(), word.end());
            used += word_width;
        }
    }
    out.back().last = true;
    out[first_line].marker = marker;
}

}  // namespace

bool is_list_marker(char32_t c) {
    switch (c) {
    case U'*': case U'-': case 0x00B7: case 0x2013: case 0x2014: case 0x2022: case 0x25AA: case 0x25CF:
    case 0x25E6: case 0x2212:
        return true;
    default:
        return false;
    }
}

std::vector<LayoutRun> emit_line(const std::vector<CharElement>& chars, float start_x, float extra_per_space,
                                 bool justify, const AdvanceFunction& advance) {
    std::vector<LayoutRun> runs;
    float x = start_x;
    for (const auto& e : chars) {
        const float a = advance(e.c, e.style);
        const bool new_run = runs.empty() || !(runs.back().style == e.style) ||
                             (justify && (e.c == U' ' || runs.back().text.ends_with(' ')));
        if (new_run) runs.push_back({{}, e.style, x, 0});
        platform::append_utf8(runs.back().text, e.c);
        runs.back().width += a;
        x += a;
        if (e.c == U' ') x += extra_per_space;
    }
    if (justify) {
        std::erase_if(runs, [](const LayoutRun& run) {
            return std::all_of(run.text.begin(), run.text.end(), [](char c) { return c == ' '; });
        });
    }
    return runs;
}

std::vector<LayoutLine> layout_paragraphs(const std::vector<pdf::StyledSpan>& spans, float width,
                                          pdf::TextAlign align, const AdvanceFunction& advance,
                                          const pdf::LayoutParams& params) {
    const float default_size = spans.empty() ? kDefaultSize : spans.front().style.size;
    const bool lists = params.list_indent > 0 && (align == pdf::TextAlign::Left || align == pdf::TextAlign::Justified);

    // Only left and justified text has a first-line indent; the editors' paragraphs read it from
    // the page (the first paragraph of a block is the one whose first line was indented).
    const float first_indent =
        align == pdf::TextAlign::Left || align == pdf::TextAlign::Justified ? params.first_line_indent : 0.0f;
    // Lines set again between lines a typesetter justified follow its rule, which shrinks spaces
    // to keep its breaks; text set anew whole keeps its spaces whole.
    const float space_shrink =
        align == pdf::TextAlign::Justified && !params.kept_breaks.empty() ? kJustifiedSpaceShrink : 0.0f;
    std::vector<PendingLine> pending;
    std::vector<Chars> paragraphs = split_paragraphs(spans);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        fill_paragraph(std::move(paragraphs[i]), i, width, lists, i == 0 ? first_indent : 0.0f, space_shrink, advance,
                       params, pending);
    }

    std::vector<LayoutLine> lines;
    lines.reserve(pending.size());
    float top = 0;
    for (auto& line : pending) {
        if (line.first && line.paragraph >= 1 && !params.paragraph_gaps.empty()) {
            top += params.paragraph_gaps[std::min(line.paragraph, params.paragraph_gaps.size() - 1)];
        }
        std::optional<float> largest;
        for (const auto& e : line.chars) {
            if (!std::isnan(e.style.size) && (!largest || e.style.size > *largest)) largest = e.style.size;
        }
        const float line_size = largest.value_or(default_size);

        while (!line.chars.empty() && line.chars.back().c == U' ') line.chars.pop_back();
        if (!line.chars.empty() && line.chars.back().c == kSoftHyphen) line.chars.back().c = U'-';
        std::erase_if(line.chars, [](const CharElement& e) { return e.c == kSoftHyphen; });
        const float text_width = width_of(line.chars, advance);
        const auto spaces = std::count_if(line.chars.begin(), line.chars.end(),
                                          [](const CharElement& e) { return e.c == U' '; });
        const float free_space = std::max(width - line.hang, kMinimumWidth) - text_width;
        // A last line filled with shrunk spaces is set with them.
        const bool justify = align == pdf::TextAlign::Justified && (!line.last || free_space < 0) && text_width > 0;
        const float extra = justify && spaces > 0 ? free_space / static_cast<float>(spaces) : 0.0f;
        float start = line.hang;
        if (align == pdf::TextAlign::Right) start = free_space;
        if (align == pdf::TextAlign::Centre) start = free_space * 0.5f;
        start = std::max(start, 0.0f);

        LayoutLine out;
        if (!line.chars.empty()) out.first = line.chars.front().index;
        if (line.marker) out.runs = emit_line({*line.marker}, 0, 0, false, advance);
        auto runs = emit_line(line.chars, start, extra, justify, advance);
        out.runs.insert(out.runs.end(), std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
        out.baseline = 0.95f * line_size + top;
        out.advance = line_size * params.line_factor;
        top += out.advance;
        lines.push_back(std::move(out));
    }
    return lines;
}

}  // namespace richtext
