#include "text/paragraph_box.h"

#include <algorithm>
#include <cmath>

#include "platform/utf8.h"

namespace pdf {

namespace {

// The width of the paragraph's box: its lines as set, which their ink does not quite fill.
float set_box_width(const TextBlock& block) {
    return std::max({block.bounds.right - block.bounds.left, block.set_width, 0.0f});
}

// The widest line of `spans` (split at line feeds), measured with `advance`; the first line with
// `first_indent` more.
float widest_line(const std::vector<StyledSpan>& spans, float first_indent, float limit,
                  const richtext::AdvanceFunction& advance) {
    float widest = 0, line = first_indent;
    const auto close_line = [&] {
        if (line <= limit) widest = std::max(widest, line);
        line = 0;
    };
    for (const auto& span : spans) {
        for (const char32_t c : platform::utf8_to_utf32(span.text)) {
            if (c == U'\n') {
                close_line();
            } else {
                line += advance(c, span.style);
            }
        }
    }
    close_line();
    return widest;
}

}  // namespace

ParagraphBox paragraph_box(const TextBlock& block, const std::vector<StyledSpan>& spans, TextAlign align,
                           const richtext::AdvanceFunction& advance) {
    const bool flush_left = align == TextAlign::Left || align == TextAlign::Justified;
    if (block.fixed_box) {
        const float left = block.fixed_box->first;
        return {left, std::max(block.fixed_box->second - left, 10.0f), left - (flush_left ? block.origin_offset : 0)};
    }
    const float box = set_box_width(block);
    const float widened = std::max(block.line_count == 1 ? 1.03f * box : box, 20.0f);
    // The widest line as read that is not much wider than the box: the text's own measure.
    const auto as_read = [&](char32_t c, const CharStyle& style) { return block.char_advance(c, style); };
    const float natural = widest_line(block.spans, block.layout.first_line_indent, 1.15f * box, as_read) + 0.5f;
    float width = std::max(widened, natural);
    if (block.line_count == 1) {
        const auto [room_left, room_right] = block.line_room;
        float room = room_right - block.bounds.left;
        if (align == TextAlign::Right) room = block.bounds.right - room_left;
        if (align == TextAlign::Centre) {
            const float centre = (block.bounds.left + block.bounds.right) / 2;
            room = 2 * std::min(centre - room_left, room_right - centre);
        }
        const float wanted = widest_line(spans, 0, INFINITY, advance) + 0.5f;
        width = std::max(width, std::min(wanted, room));
    }
    // The lines start at the text origin as read, moved by the growth a centred or right-aligned
    // paragraph takes on the left.
    const float growth = std::max(width - box, 0.0f);
    const float shift = flush_left ? block.origin_offset : align == TextAlign::Centre ? growth * 0.5f : growth;
    return {block.bounds.left, width, block.bounds.left - shift};
}

}  // namespace pdf
