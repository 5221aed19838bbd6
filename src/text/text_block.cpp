/*
 * Finds the font entry that draws a style and measures characters with it, falling back to the
 * standard Helvetica metrics.
 */
#include "text/text_block.h"

#include "text/standard_metrics.h"

namespace pdf {

const FontEntry* TextBlock::entry_for(const CharStyle& style) const {
    if (style.font == 0 || style.font > fonts.size()) return nullptr;
    const FontEntry& chosen = fonts[style.font - 1];
    if (chosen.bold == style.bold && chosen.italic == style.italic) return &chosen;
    for (const auto& entry : fonts) {
        if (entry.family == chosen.family && entry.bold == style.bold && entry.italic == style.italic) return &entry;
    }
    return nullptr;
}

float TextBlock::char_advance(char32_t c, const CharStyle& style) const {
    // Letter spacing is added only on this path, because helvetica_advance already includes it;
    // adding it to both would count it twice.
    if (const FontEntry* entry = entry_for(style); entry != nullptr && font_cache->glyphs.has_glyph(*entry, c)) {
        return font_cache->glyphs.advance(*entry, c, style.size) + style.letter_spacing;
    }
    return richtext::helvetica_advance(c, style);
}

}  // namespace pdf
