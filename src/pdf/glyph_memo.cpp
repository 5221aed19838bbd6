/*
 * Answers glyph questions from a table with one parsed font per program buffer and one stored
 * answer per character. Both public methods go through the same lookup, whose lock also keeps two
 * threads from using one parsed font at once. Nothing is removed while the memo lives.
 */
#include "pdf/glyph_memo.h"

#include "pdf/unicode_space.h"

namespace pdf {

namespace {
// The smallest program the reader takes (the table directory header).
constexpr std::size_t kMinProgramSize = 12;
}  // namespace

// Without a program `units_per_em` is left untouched, so callers set it to 0 first.
GlyphMemo::Answer GlyphMemo::answer(const FontEntry& entry, char32_t c, int& units_per_em) {
    if (!entry.program) return {};
    std::lock_guard lock(mutex_);
    // The key is the buffer's address, so entries sharing a buffer share one parse. Holding the
    // buffer keeps that address from being reused for another font.
    auto [it, fresh] = programs_.try_emplace(entry.program.get());
    Program& program = it->second;
    if (fresh) {
        program.bytes = entry.program;
        if (program.bytes->size() >= kMinProgramSize) {
            program.font = FontProgram::parse(*program.bytes);
            const bool usable_map = program.font && program.font->table_length(font_table_tag("cmap")).value_or(0) > 3 &&
                                    program.font->has_unicode_map();
            // The record stays without a font, so an unusable program is not parsed again.
            if (!usable_map) program.font.reset();
            if (program.font) program.units_per_em = program.font->units_per_em();
        }
    }
    units_per_em = program.units_per_em;
    if (!program.font) return {};
    if (const auto known = program.answers.find(c); known != program.answers.end()) return known->second;
    Answer a;
    if (const std::uint32_t glyph = program.font->glyph_of(c); glyph != 0) {
        if (is_unicode_white_space(c)) {
            a.drawable = true;
        } else {
            const auto segments = program.font->outline_segment_count(glyph);
            a.drawable = segments.has_value() && *segments >= 1;
        }
        a.advance_units = program.font->advance_units(glyph).value_or(0);
    }
    // Unmapped characters are stored too, as not drawable with advance 0.
    program.answers.emplace(c, a);
    return a;
}

bool GlyphMemo::has_glyph(const FontEntry& entry, char32_t c) {
    int units_per_em = 0;
    return answer(entry, c, units_per_em).drawable;
}

float GlyphMemo::advance(const FontEntry& entry, char32_t c, float size) {
    int units_per_em = 0;
    const Answer a = answer(entry, c, units_per_em);
    if (a.advance_units == 0 || units_per_em <= 0) return 0.0f;
    // The size is applied here, so one stored advance serves every size: 1024 units of 2048 per em
    // at size 12 give 6.0.
    return static_cast<float>(a.advance_units) * size / static_cast<float>(units_per_em);
}

}  // namespace pdf
