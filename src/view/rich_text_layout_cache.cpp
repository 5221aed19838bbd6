/*
 * Keeps the last layout and brings it up to date in place. layout() compares the fonts and scale,
 * finds the range of characters that differs, has splice() make that range again, and places the
 * lines anew when sections, width, alignment or empty-line size changed. `characters_`, `styles_`,
 * `layout_.sections` and `layout_.advance` hold one entry per character and must change together.
 * The returned reference is to the cache's own layout, which the next call may overwrite.
 */
#include "view/rich_text_layout_cache.h"

#include <algorithm>

namespace app {

RichLayoutCache::SectionKey RichLayoutCache::section_key(const RichLayoutRequest& request) {
    SectionKey key;
    key.scale = request.scale;
    key.fonts.reserve(request.fonts.size());
    for (const pdf::FontEntry& entry : request.fonts) {
        // The program is compared by address, not by content.
        key.fonts.push_back({entry.name, entry.family, entry.program.get(), entry.bold, entry.italic});
    }
    // A font that becomes usable in a later frame changes this list, so characters shown in a
    // substitute until then are made again. The map is ordered, so equal maps give equal lists.
    key.built.assign(request.fonts_built.begin(), request.fonts_built.end());
    key.proportional = rich_text_proportional_font();
    key.proportional_size = key.proportional != nullptr ? key.proportional->FontSize : 0.0f;
    return key;
}

void RichLayoutCache::splice(const RichLayoutRequest& request, std::size_t first, std::size_t kept_tail) {
    RichSectionMaker maker(request.fallback, request.scale, request.fonts, request.fonts_built, request.glyphs);
    // `first` plus `kept_tail` must not exceed either length, or these differences wrap around.
    // From "abcd" to "abXYd" with first 2 and tail 1, new_end is 4 and old_end 3: `X` and `Y` are
    // made and take the place of `c`.
    const std::size_t new_end = request.characters.size() - kept_tail;
    const std::size_t old_end = characters_.size() - kept_tail;
    std::vector<pdf::CharStyle> styles;
    std::vector<RichSection> sections;
    std::vector<float> advances;
    styles.reserve(new_end - first);
    sections.reserve(new_end - first);
    advances.reserve(new_end - first);
    for (std::size_t i = first; i < new_end; ++i) {
        const pdf::CharStyle& style = maker.style_at(request.styles, i);
        // Stored per character, so a later comparison works even when the request's style list is
        // shorter than the text.
        styles.push_back(style);
        sections.push_back(maker.section(request.characters[i], style));
        advances.push_back(rich_section_advance(sections.back()));
    }
    const auto replace = [&](auto& cached, auto& made) {
        using Diff = std::ptrdiff_t;
        cached.erase(cached.begin() + static_cast<Diff>(first), cached.begin() + static_cast<Diff>(old_end));
        cached.insert(cached.begin() + static_cast<Diff>(first), made.begin(), made.end());
    };
    characters_.replace(first, old_end - first, request.characters.substr(first, new_end - first));
    replace(styles_, styles);
    replace(layout_.sections, sections);
    replace(layout_.advance, advances);
}

const RichLayout& RichLayoutCache::layout(const RichLayoutRequest& request) {
    SectionKey key = section_key(request);
    const std::u32string_view now = request.characters;
    const auto style_at = [&](std::size_t i) -> const pdf::CharStyle& {
        return request.styles.empty() ? request.fallback : request.styles[std::min(i, request.styles.size() - 1)];
    };
    bool sections_changed = true;
    // With the cached text emptied, splice() from 0 with no tail makes all sections.
    if (!valid_ || !(key == sections_for_)) {
        characters_.clear();
        styles_.clear();
        layout_.sections.clear();
        layout_.advance.clear();
        splice(request, 0, 0);
        sections_for_ = std::move(key);
    } else if (request.known_change) {
        // The default change is clamped to the text's length: for 5 characters before and after,
        // first is 5, tail 0, and nothing is made again.
        const std::size_t first =
            std::min({request.known_change->first, characters_.size(), now.size()});
        const std::size_t tail =
            std::min({request.known_change->tail, characters_.size() - first, now.size() - first});
        sections_changed = first != characters_.size() || first != now.size();
        if (sections_changed) splice(request, first, tail);
    } else {
        // The unchanged start, then the unchanged end within what is left.
        const std::size_t shorter = std::min(characters_.size(), now.size());
        std::size_t first = 0;
        while (first < shorter && characters_[first] == now[first] && styles_[first] == style_at(first)) ++first;
        std::size_t tail = 0;
        // The limit keeps the tail from overlapping the start: from "aa" to "aaa" the start takes
        // 2, the tail 0, and one character is inserted at 2.
        while (tail < shorter - first) {
            const std::size_t old_i = characters_.size() - 1 - tail;
            const std::size_t new_i = now.size() - 1 - tail;
            if (characters_[old_i] != now[new_i] || !(styles_[old_i] == style_at(new_i))) break;
            ++tail;
        }
        sections_changed = first != characters_.size() || first != now.size();
        if (sections_changed) splice(request, first, tail);
    }
    const RichAlign align = rich_align(request.align);
    // When only the width or alignment changed, the sections and advances are reused and just the
    // lines are placed again.
    if (sections_changed || !valid_ || wrap_width_ != request.wrap_width || align_ != align ||
        empty_line_size_ != request.empty_line_size) {
        wrap_width_ = request.wrap_width;
        align_ = align;
        empty_line_size_ = request.empty_line_size;
        rich_place_lines(layout_, wrap_width_, align_, empty_line_size_);
    }
    valid_ = true;
    return layout_;
}

}  // namespace app
