#include "text/line_reflow.h"

#include <algorithm>

#include "platform/utf8.h"

namespace pdf {

namespace {

// The characters and styles of `text` from `first` on, as spans.
std::vector<StyledSpan> tail_spans(const std::u32string& chars, const std::vector<CharStyle>& styles,
                                   std::size_t first) {
    RichText tail;
    tail.text = platform::utf32_to_utf8(std::u32string_view(chars).substr(first));
    tail.styles.assign(styles.begin() + static_cast<std::ptrdiff_t>(first), styles.end());
    return tail.to_spans();
}

}  // namespace

std::optional<Reflow> reflow_touched_lines(const TextBlock& block, const std::vector<StyledSpan>& spans,
                                           TextAlign align, float width, const richtext::AdvanceFunction& advance) {
    if (block.lines.empty() || block.lines.size() != block.line_count || block.fixed_box || align != block.align) {
        return std::nullopt;
    }
    const RichText before = RichText::from_spans(block.spans), after = RichText::from_spans(spans);
    const std::u32string old_chars = platform::utf8_to_utf32(before.text);
    const std::u32string new_chars = platform::utf8_to_utf32(after.text);
    if (old_chars.size() != before.styles.size() || new_chars.size() != after.styles.size()) return std::nullopt;
    const std::size_t o = old_chars.size(), n = new_chars.size();
    const auto same = [&](std::size_t i, std::size_t j) {
        return old_chars[i] == new_chars[j] && before.styles[i] == after.styles[j];
    };
    std::size_t prefix = 0;
    while (prefix < o && prefix < n && same(prefix, prefix)) ++prefix;
    if (prefix == o && prefix == n) return Reflow{};
    std::size_t suffix = 0;
    while (suffix < std::min(o, n) - prefix && same(o - 1 - suffix, n - 1 - suffix)) ++suffix;

    // The first line the edit touches: the one whose text, or the space that ends it, changed.
    std::size_t k = 0;
    while (k + 1 < block.lines.size() && block.lines[k + 1].begin <= prefix) ++k;
    const std::size_t begin = block.lines[k].begin;
    if (begin > n) return std::nullopt;

    // The text from there on set as the paragraph sets it: the indent is the first line's, the
    // gaps those of the paragraphs still ahead.
    LayoutParams params = block.layout;
    if (k > 0) params.first_line_indent = 0;
    const auto feeds = static_cast<std::size_t>(
        std::count(old_chars.begin(), old_chars.begin() + static_cast<std::ptrdiff_t>(begin), U'\n'));
    if (!params.paragraph_gaps.empty()) {
        std::vector<float> gaps{0};
        for (std::size_t g = feeds + 1; g < params.paragraph_gaps.size(); ++g) gaps.push_back(params.paragraph_gaps[g]);
        params.paragraph_gaps = std::move(gaps);
    }
    // The old lines that start in the unchanged end start there again when the text before fits.
    const auto shift = static_cast<std::ptrdiff_t>(n) - static_cast<std::ptrdiff_t>(o);
    for (std::size_t j = k + 1; j < block.lines.size(); ++j) {
        const std::size_t old_start = block.lines[j].begin;
        if (old_start >= o - suffix) {
            const auto moved = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old_start) + shift);
            params.kept_breaks.push_back(moved - begin);
        }
    }
    std::vector<richtext::LayoutLine> lines =
        richtext::layout_paragraphs(tail_spans(new_chars, after.styles, begin), width, align, advance, params);

    // Stop at the first new line that starts where an old line started, in the unchanged end.
    std::size_t count = lines.size();
    for (std::size_t i = 1; i < lines.size() && k + i < block.lines.size(); ++i) {
        const std::size_t old_start = block.lines[k + i].begin;
        if (!lines[i].first || old_start < o - suffix) continue;
        if (static_cast<std::ptrdiff_t>(begin + *lines[i].first) == static_cast<std::ptrdiff_t>(old_start) + shift) {
            count = i;
            break;
        }
    }
    Reflow out;
    out.to_end = count == lines.size();
    const std::size_t replaced_end = out.to_end ? block.lines.size() : k + count;
    for (std::size_t j = k; j < replaced_end; ++j) {
        out.removed.insert(out.removed.end(), block.lines[j].objects.begin(), block.lines[j].objects.end());
    }
    lines.resize(count);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The old lines' places, and past them the paragraph's own leading.
        out.baselines.push_back(k + i < block.lines.size()
                                    ? block.lines[k + i].baseline
                                    : out.baselines.back() - (lines[i].baseline - lines[i - 1].baseline));
    }
    out.lines = std::move(lines);
    return out;
}

}  // namespace pdf
