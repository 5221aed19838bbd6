/*
 * Measures how far a character advances in a text block, which depends on the font its style
 * names. Style font numbers start at 1, so font 1 is the block's first entry, while 0 or a number
 * past the list means the standard Helvetica. Expected widths come from the font entry itself or
 * from the Helvetica metrics, so the tests show which of the two the block chose.
 */
#include "text/text_block.h"

#include <gtest/gtest.h>

#include "pdf/system_fonts.h"
#include "text/standard_metrics.h"

namespace {

using pdf::CharStyle;
using pdf::FontEntry;
using pdf::TextBlock;

// A missing font is recorded as a failure without stopping the test, which then goes on with an
// empty entry.
FontEntry dejavu(bool bold = false) {
    auto entries = pdf::find_system_font("DejaVu Sans");
    for (auto& e : entries) {
        if (e.bold == bold && !e.italic) return e;
    }
    ADD_FAILURE() << "DejaVu Sans is not installed";
    return {};
}

CharStyle in_font(std::uint16_t font, float size = 10, bool bold = false) {
    CharStyle s;
    s.font = font;
    s.size = size;
    s.bold = bold;
    return s;
}

TEST(CharAdvance, UsesTheBlockFontWhereItDrawsTheCharacter) {
    TextBlock block;
    block.fonts = {dejavu()};
    const FontEntry& font = block.fonts[0];
    struct Case {
        char32_t c;
        CharStyle style;
        float want;
    };
    const Case cases[] = {
        {U'A', in_font(1), font.advance(U'A', 10)},
        {0x0141, in_font(1), font.advance(0x0141, 10)},                  // Ł is in DejaVu Sans
        {U'-', in_font(1), font.advance(U'-', 10)},  // hyphens as read: in the font too
        {0x2212, in_font(1), font.advance(0x2212, 10)},
        {0x4E00, in_font(1), richtext::helvetica_advance(0x4E00, in_font(1))},  // not in the font
        {U'A', in_font(0), 6.67f},
        {U'A', in_font(2), 6.67f},  // beyond the list: the standard family
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_FLOAT_EQ(block.char_advance(c.c, c.style), c.want);
    }
    CharStyle spaced = in_font(1);
    // Letter spacing is added once to the character's own width, in points.
    spaced.letter_spacing = 1.5f;
    EXPECT_FLOAT_EQ(block.char_advance(U'A', spaced), font.advance(U'A', 10) + 1.5f);
}

TEST(CharAdvance, TakesTheFamilysFaceOfTheStyleOrTheStandardFont) {
    TextBlock block;
    // The style names entry 1, the regular face, but asks for bold, so the width must come from
    // the second entry of the same family.
    block.fonts = {dejavu(), dejavu(true)};
    EXPECT_FLOAT_EQ(block.char_advance(U'A', in_font(1, 10, true)), block.fonts[1].advance(U'A', 10));
    CharStyle italic = in_font(1);
    italic.italic = true;  // no italic face in the list
    EXPECT_FLOAT_EQ(block.char_advance(U'A', italic), 6.67f);
}

TEST(CharAdvance, MeasuresWhatTheReadFontLacksInTheStandardFont) {
    TextBlock block;
    FontEntry document_font = dejavu();
    document_font.system = false;
    // A stand-in "subset": a program that draws nothing the text asks.
    document_font.program = pdf::share(pdf::Bytes(20, 0));
    // With no usable glyph for "A" in the font, the width falls back to Helvetica's: 0.667 of the
    // size, 6.67 at 10 points.
    block.fonts = {document_font};
    EXPECT_FLOAT_EQ(block.char_advance(U'A', in_font(1)), 6.67f);
}

TEST(CharAdvance, RemembersAnswersWithoutChangingThem) {
    TextBlock block;
    block.fonts = {dejavu()};
    for (const char32_t c : {U'a', U'W', char32_t{0x00E9}, char32_t{0x4E00}, U' '}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        // The second round asks what the first has already asked, so a remembered answer is
        // compared as well as a fresh one. The comparison is exact.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(block.font_cache->glyphs.has_glyph(block.fonts[0], c), block.fonts[0].has_glyph(c));
            EXPECT_EQ(block.font_cache->glyphs.advance(block.fonts[0], c, 11.5f), block.fonts[0].advance(c, 11.5f));
        }
    }
    const TextBlock copy = block;
    // Copies of a block point to the same cache, so what one has measured serves the other.
    EXPECT_EQ(copy.font_cache, block.font_cache);
}

}  // namespace
