#include "text/text_block.h"

#include "pdf/system_fonts.h"
#include "text/standard_metrics.h"

namespace pdf {

bool is_hyphen_like(char32_t c) {
    return c == U'-' || c == U'_' || c == 0x00AD || (c >= 0x2010 && c <= 0x2015) || c == 0x2212;
}

const FontEntry* TextBlock::entry_for(const CharStyle& style) const {
    if (style.font == 0 || style.font > fonts.size()) return nullptr;
    const FontEntry& chosen = fonts[style.font - 1];
    if (chosen.bold == style.bold && chosen.italic == style.italic) return &chosen;
    for (const auto& entry : fonts) {
        if (entry.family == chosen.family && entry.bold == style.bold && entry.italic == style.italic) return &entry;
    }
    return nullptr;
}

const FontEntry* TextBlock::writer_for(char32_t c, const CharStyle& style) const {
    const FontEntry* entry = entry_for(style);
    if (entry == nullptr || is_hyphen_like(c)) return nullptr;
    if (font_cache->glyphs.has_glyph(*entry, c)) return entry;
    if (entry->system || entry->family.empty()) return nullptr;
    const std::vector<FontEntry>* faces = nullptr;
    {
        std::lock_guard lock(font_cache->mutex);
        auto found = font_cache->system_faces.find(entry->family);
        if (found == font_cache->system_faces.end()) {
            found = font_cache->system_faces.emplace(entry->family, system_fonts_for_block(entry->family)).first;
        }
        faces = &found->second;  // never changed once stored, and map nodes stay put
    }
    for (const auto& face : *faces) {
        if (face.bold == style.bold && face.italic == style.italic) {
            return font_cache->glyphs.has_glyph(face, c) ? &face : nullptr;
        }
    }
    return nullptr;
}

float TextBlock::char_advance(char32_t c, const CharStyle& style) const {
    if (const FontEntry* writer = writer_for(c, style)) {
        return font_cache->glyphs.advance(*writer, c, style.size) + style.letter_spacing;
    }
    return richtext::helvetica_advance(c, style);
}

}  // namespace pdf
