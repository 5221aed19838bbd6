/*
 * Converts between runs of styled text and a list with one style per code point, and keeps that
 * list in step with the text while it is edited. from_spans flattens the runs and to_spans groups
 * them again; set_text and apply_font work on the flat form in between.
 */
#include "text/rich_text.h"

#include <algorithm>

#include "platform/utf8.h"

namespace pdf {

RichText RichText::from_spans(const std::vector<StyledSpan>& spans) {
    RichText rich;
    for (const auto& span : spans) {
        rich.text += span.text;
        rich.styles.insert(rich.styles.end(), platform::utf8_to_utf32(span.text).size(), span.style);
    }
    return rich;
}

std::vector<StyledSpan> RichText::to_spans() const {
    std::vector<StyledSpan> spans;
    const std::u32string characters = platform::utf8_to_utf32(text);
    // Taking the shorter of the two keeps both indices in range; characters without a style, or
    // styles without a character, are left out.
    const std::size_t count = std::min(characters.size(), styles.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (spans.empty() || !(spans.back().style == styles[i])) spans.push_back({{}, styles[i]});
        platform::append_utf8(spans.back().text, characters[i]);
    }
    return spans;
}

void RichText::set_text(std::string_view new_text, const CharStyle& typed) {
    if (new_text == text) return;
    const std::u32string old_chars = platform::utf8_to_utf32(text);
    const std::u32string new_chars = platform::utf8_to_utf32(new_text);
    const std::size_t o = old_chars.size();
    const std::size_t n = new_chars.size();
    std::size_t prefix = 0;
    while (prefix < o && prefix < n && old_chars[prefix] == new_chars[prefix]) ++prefix;
    std::size_t suffix = 0;
    // Bounding the suffix by what the prefix left keeps the two from overlapping: from "aa" to
    // "aaa" the prefix is 2, the suffix 0, and one style is inserted at position 2.
    while (suffix < o - prefix && suffix < n - prefix &&
           old_chars[o - 1 - suffix] == new_chars[n - 1 - suffix]) {
        ++suffix;
    }
    // A style list out of step with its text is cut to the text, so the splice stays in range.
    styles.resize(o, typed);
    styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(prefix),
                 styles.begin() + static_cast<std::ptrdiff_t>(o - suffix));
    styles.insert(styles.begin() + static_cast<std::ptrdiff_t>(prefix), n - prefix - suffix, typed);
    text = std::string(new_text);
}

void RichText::apply_font(std::size_t first, std::size_t end, const std::vector<FontEntry>& fonts,
                          std::string_view family) {
    const std::size_t last = std::min(end, styles.size());
    for (std::size_t i = first; i < last; ++i) {
        CharStyle& style = styles[i];
        const auto search = [&](bool system, bool same_face) -> std::uint16_t {
            for (std::size_t k = 0; k < fonts.size(); ++k) {
                const FontEntry& entry = fonts[k];
                if (entry.family != family || entry.system != system) continue;
                if (same_face && (entry.bold != style.bold || entry.italic != style.italic)) continue;
                // Counted from 1, so that 0 is free to mean that nothing was found.
                return static_cast<std::uint16_t>(k + 1);
            }
            return 0;
        };
        // From strictest to loosest, with the source outranking the face: bold text whose family
        // has a regular system face and a bold embedded one gets the regular system face.
        std::uint16_t found = search(true, true);
        if (found == 0) found = search(true, false);
        if (found == 0) found = search(false, true);
        if (found == 0) found = search(false, false);
        style.font = found;
    }
}

}  // namespace pdf
