/*
 * Cuts TrueType fonts down to the characters in use and checks the result in two ways: byte by
 * byte through the table directory, and by parsing it again with pdf::FontProgram. The helpers at
 * the top split a font into tables, rebuild one with replaced tables, and measure glyph data.
 * Later tests take the character map, the subset tag and the name table on their own, with tables
 * built by hand. Many tests start from the installed DejaVu Sans, so that file must be present on
 * the machine.
 */
#include "text/font_subset.h"

#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/font_program.h"
#include "platform/font_files.h"
#include "support/sfnt_builder.h"
#include "text/font_subset_cmap.h"
#include "text/sfnt_bytes.h"

namespace {

using pdf::Bytes;
using pdf::font_table_tag;

// A gtest ASSERT cannot be used in a function that returns a value. A missing font is therefore
// recorded as a failure here and returned as empty bytes, which the calling test then trips over.
Bytes dejavu_program() {
    auto bytes = platform::read_font_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

// One directory entry with its data. The checksum is the stored one, not a computed one, and the
// offset counts from the start of the font.
struct Table {
    std::uint32_t checksum = 0;
    std::size_t offset = 0;
    Bytes bytes;
};

// The font's tables by tag, in directory order.
std::vector<std::pair<std::uint32_t, Table>> tables_of(const Bytes& font) {
    std::vector<std::pair<std::uint32_t, Table>> out;
    const std::size_t count = sfnt::u16(font, 4);
    for (std::size_t i = 0; i < count; ++i) {
        // The header takes 12 bytes and each record 16: tag, checksum, offset, length, four bytes
        // each. Record 2 thus starts at 12 + 32 = 44. The ranges are used as read, so the font
        // passed in must be whole.
        const std::size_t at = 12 + 16 * i;
        const std::size_t offset = sfnt::u32(font, at + 8), length = sfnt::u32(font, at + 12);
        out.push_back({sfnt::u32(font, at), {sfnt::u32(font, at + 4), offset,
                                             Bytes(font.begin() + offset, font.begin() + offset + length)}});
    }
    return out;
}

// The array parameter accepts four-character literals, so short tags need their space, as in "cvt
// ". An absent table gives empty bytes, the same as a table of length zero.
Bytes table(const Bytes& font, const char (&tag)[5]) {
    for (auto& [t, tb] : tables_of(font)) {
        if (t == font_table_tag(tag)) return tb.bytes;
    }
    return {};
}

// The font rewritten with some tables replaced (sorted, no checksums: enough for the reader).
Bytes with_tables(const Bytes& font, const std::map<std::uint32_t, Bytes>& replaced) {
    auto tables = tables_of(font);
    for (auto& [tag, t] : tables) {
        // A tag the font does not have is ignored rather than added, so the table count in the
        // copied header stays right.
        if (auto r = replaced.find(tag); r != replaced.end()) t.bytes = r->second;
    }
    Bytes out(font.begin(), font.begin() + 12);
    // The directory comes before the data, so positions are worked out from the lengths in
    // advance.
    std::size_t offset = 12 + 16 * tables.size();
    for (auto& [tag, t] : tables) {
        sfnt::put32(out, tag);
        sfnt::put32(out, 0);
        sfnt::put32(out, static_cast<std::uint32_t>(offset));
        sfnt::put32(out, static_cast<std::uint32_t>(t.bytes.size()));
        // Rounds up to a multiple of four: a 5-byte table takes (5 + 3) / 4 * 4 = 8 bytes. The
        // loop that writes the data must pad in the same way, or the offsets above would point to
        // the wrong place.
        offset += (t.bytes.size() + 3) / 4 * 4;
    }
    for (auto& [tag, t] : tables) {
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

// loca holds one offset per glyph plus a closing one, so the gap between two neighbours is the
// size of a glyph's data, and zero means it has no outline. The offsets are read as 32-bit values,
// so this does not suit a font with short ones.
std::size_t glyph_length(const Bytes& font, std::uint32_t glyph) {
    const Bytes loca = table(font, "loca");
    return sfnt::u32(loca, 4 * (glyph + 1)) - sfnt::u32(loca, 4 * glyph);
}

std::uint32_t glyph_count(const Bytes& font) { return sfnt::u16(table(font, "maxp"), 4); }

TEST(SubsetTrueType, KeepsOnlyTheUsedGlyphsAndTheirComponents) {
    const Bytes program = dejavu_program();
    const auto original = pdf::FontProgram::parse(program);
    ASSERT_TRUE(original);
    const auto subset = fontsubset::subset_truetype(program, {U'A', 0x00E9});
    ASSERT_TRUE(subset);
    // A loose bound: it shows that outlines were really dropped without tying the test to an exact
    // size.
    EXPECT_LT(subset->size(), program.size() / 4);
    const auto reread = pdf::FontProgram::parse(*subset);
    ASSERT_TRUE(reread);  // FreeType reads it back
    // The count stays the same because unused glyphs are emptied, not removed. Glyph numbers
    // therefore keep their meaning.
    EXPECT_EQ(glyph_count(*subset), glyph_count(program));
    EXPECT_EQ(reread->advance_units(reread->glyph_of(U'A')), original->advance_units(original->glyph_of(U'A')));

    // Looked up in the original and then used on the subset, which works because the numbering is
    // unchanged.
    const std::uint32_t a = original->glyph_of(U'A'), e_acute = original->glyph_of(0x00E9), e = original->glyph_of(U'e');
    EXPECT_GT(glyph_length(*subset, 0), 0u);
    EXPECT_GT(glyph_length(*subset, a), 0u);
    EXPECT_GT(glyph_length(*subset, e_acute), 0u);
    // é is built from e and an accent in this font: the base letter comes along though unused.
    EXPECT_GT(glyph_length(*subset, e), 0u);
    EXPECT_EQ(glyph_length(*subset, original->glyph_of(U'B')), 0u);
    EXPECT_GT(reread->outline_segment_count(e_acute).value_or(0), 0);
    EXPECT_EQ(reread->outline_segment_count(original->glyph_of(U'B')).value_or(0), 0);
}

TEST(SubsetTrueType, WritesAValidTableDirectory) {
    const auto subset = fontsubset::subset_truetype(dejavu_program(), {U'x'});
    ASSERT_TRUE(subset);
    std::vector<std::string> tags;
    // No tag is zero, so the first table passes. The strict comparison below demands ascending
    // order and also rules out duplicates.
    std::uint32_t previous = 0;
    for (const auto& [tag, t] : tables_of(*subset)) {
        tags.push_back({char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)});
        EXPECT_GT(tag, previous);
        previous = tag;
        EXPECT_EQ(t.offset % 4, 0u);
        std::uint32_t sum = 0;
        // A table checksum is the sum of its big-endian 32-bit words, wrapping at 32 bits, with
        // missing bytes at the end taken as zero. The bytes 01 02 03 04 05 give 0x01020304 +
        // 0x05000000 = 0x06020304.
        for (std::size_t i = 0; i < t.bytes.size(); i += 4) {
            std::uint32_t word = 0;
            for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < t.bytes.size() ? t.bytes[i + k] : 0);
            sum += word;
        }
        EXPECT_EQ(t.checksum, sum) << tags.back();
    }
    // The list is exact, so a layout table such as GSUB carried over from the font would fail
    // here.
    EXPECT_EQ(tags, (std::vector<std::string>{"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx",
                                              "loca", "maxp", "name", "post", "prep"}));
    // The largest power of two not above 13 is 8, so this is 8 * 16 = 128. The next two are
    // log2(8) = 3 and 13 * 16 - 128 = 80.
    EXPECT_EQ(sfnt::u16(*subset, 6), 128);   // searchRange for 13 tables
    EXPECT_EQ(sfnt::u16(*subset, 8), 3);     // entrySelector
    EXPECT_EQ(sfnt::u16(*subset, 10), 80);   // rangeShift
    const Bytes head = table(*subset, "head");
    // The whole-file adjustment in head is zero, so the plain sum in the loop above holds for this
    // table too.
    EXPECT_EQ(sfnt::u32(head, 8), 0u);
    // The value 1 says that loca uses 32-bit offsets, which glyph_length relies on.
    EXPECT_EQ(sfnt::u16(head, 50), 1);
}

TEST(SubsetTrueType, TurnsShortLocaOffsetsIntoLongOnes) {
    // A small font with 16-bit offsets: the subset of DejaVu Sans (offsets multiples of 4) rewritten.
    const auto small = fontsubset::subset_truetype(dejavu_program(), {U'A', U'b'});
    ASSERT_TRUE(small);
    const Bytes long_loca = table(*small, "loca");
    Bytes short_loca;
    // Short offsets are stored halved, so 1240 becomes 620. Sixteen bits then reach 131070 bytes,
    // which is why a small subset is used here instead of the full font.
    for (std::size_t i = 0; i < long_loca.size(); i += 4) sfnt::put16(short_loca, static_cast<std::uint16_t>(sfnt::u32(long_loca, i) / 2));
    Bytes head = table(*small, "head");
    // Low byte of the format field at offset 50. It has to change together with loca, or a reader
    // would take the halved offsets for 32-bit ones.
    head[51] = 0;
    const Bytes short_font = with_tables(*small, {{font_table_tag("loca"), short_loca}, {font_table_tag("head"), head}});
    const auto again = fontsubset::subset_truetype(short_font, {U'A'});
    ASSERT_TRUE(again);
    EXPECT_EQ(sfnt::u16(table(*again, "head"), 50), 1);
    // One entry per glyph plus the closing one, now four bytes each.
    EXPECT_EQ(table(*again, "loca").size(), 4 * (glyph_count(*again) + 1));
    const auto reread = pdf::FontProgram::parse(*again);
    ASSERT_TRUE(reread);
    EXPECT_GT(reread->outline_segment_count(reread->glyph_of(U'A')).value_or(0), 0);
    // The letter b had an outline in the input, so an empty one here shows that the second cut
    // worked on the converted offsets.
    EXPECT_EQ(reread->outline_segment_count(reread->glyph_of(U'b')).value_or(0), 0);
}

TEST(SubsetTrueType, EmptyCharacterSetKeepsGlyphZeroOnly) {
    const auto subset = fontsubset::subset_truetype(dejavu_program(), {});
    ASSERT_TRUE(subset);
    EXPECT_GT(glyph_length(*subset, 0), 0u);
    std::size_t kept = 0;
    // Adds one for each glyph that has data. Together with the check on glyph 0, a total of 1
    // means no other glyph survived.
    for (std::uint32_t g = 0; g < glyph_count(*subset); ++g) kept += glyph_length(*subset, g) > 0;
    EXPECT_EQ(kept, 1u);
}

TEST(SubsetTrueType, RefusesWhatItCannotCut) {
    const Bytes cff = test::SfntBuilder().version("OTTO").glyph(U'A', 600).bytes();
    const Bytes collection = test::SfntBuilder().version("ttcf").glyph(U'A', 600).bytes();
    Bytes no_glyf = dejavu_program();
    for (std::size_t i = 0; i < sfnt::u16(no_glyf, 4); ++i) {
        // Renaming the directory entry hides the table while its data and all other offsets stay
        // in place.
        if (sfnt::u32(no_glyf, 12 + 16 * i) == font_table_tag("glyf")) sfnt::set32(no_glyf, 12 + 16 * i, font_table_tag("glyx"));
    }
    Bytes cut = dejavu_program();
    // The directory stays complete but now describes tables beyond the end of the data.
    cut.resize(cut.size() / 2);
    // The last two inputs are a bare version number, too short for a header, and nothing at all.
    const Bytes cases[] = {cff, collection, no_glyf, cut, Bytes{0, 1, 0, 0}, Bytes{}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(fontsubset::subset_truetype(cases[i], {U'A'}));
    }
    // What cannot be cut is embedded whole.
    pdf::FontEntry entry;
    entry.name = "Cff";
    entry.program = pdf::share(cff);
    std::map<fontsubset::FontKey, fontsubset::UsedFont> used;
    // The key pairs the font's name with the byte size of its program.
    used[{"Cff", cff.size()}] = {entry, {U'A'}};
    const auto programs = fontsubset::subset_fonts(std::move(used));
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs.begin()->second, cff);
}

TEST(SubsetTrueType, UsedOnlyMapHoldsExactlyTheAskedCharactersTheFontMaps) {
    const Bytes dejavu = dejavu_program();
    const Bytes wide = test::SfntBuilder().glyph(U'A', 600).glyph(U'\U0001F600', 900).glyph(U'B', 600).bytes();
    struct Case {
        const char* name;
        // A reference, so the fonts must be declared before the cases and outlive them.
        const Bytes& program;
        std::set<char32_t> asked;
        std::vector<char32_t> unmapped;  // mapped by the program, not asked (or not in the program)
    };
    // Several unmapped characters sit right beside asked ones, such as the backquote before 'a'
    // and 'e' after 'd', to catch a range that reaches one too far. 'e' in the first case may lend
    // its outline to the accented letter and still must not be mapped.
    const Case cases[] = {
        {"letters, an accented one built from 'e', a space", dejavu, {U'A', 0x00E9, U' '}, {U'B', U'e', 0x00A0}},
        {"a run of neighbours and a lone sign", dejavu, {U'a', U'b', U'c', U'd', 0x20AC}, {U'e', U'`', 0x20AB}},
        {"a character the font lacks is left out", dejavu, {U'x', 0x4E2D}, {0x4E2D, U'y'}},
        {"a character beyond the basic plane", wide, {U'A', U'\U0001F600'}, {U'B'}},
        {"nothing asked", dejavu, {}, {U'A', U' '}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto original = pdf::FontProgram::parse(c.program);
        ASSERT_TRUE(original);
        const auto subset = fontsubset::subset_truetype(c.program, c.asked, fontsubset::CharacterMap::UsedOnly);
        ASSERT_TRUE(subset);
        const auto reread = pdf::FontProgram::parse(*subset);
        ASSERT_TRUE(reread);
        for (const char32_t asked : c.asked) {
            // For 0x4E2D, which DejaVu lacks, both lookups give glyph 0. That is why it can stand
            // in the asked and in the unmapped list.
            EXPECT_EQ(reread->glyph_of(asked), original->glyph_of(asked)) << std::hex << std::uint32_t(asked);
        }
        for (const char32_t other : c.unmapped) EXPECT_EQ(reread->glyph_of(other), 0u) << std::hex << std::uint32_t(other);
        EXPECT_EQ(glyph_count(*subset), glyph_count(c.program));
        // The default keeps the program's own map.
        const auto whole = fontsubset::subset_truetype(c.program, c.asked);
        ASSERT_TRUE(whole);
        EXPECT_EQ(table(*whole, "cmap"), table(c.program, "cmap"));
    }
}

TEST(SubsetTrueType, UsedOnlyKeepsAMapThatIsNotUnicode) {
    // The characters of a symbol map are not Unicode values, so the asked set cannot be used to
    // filter it, and the table has to come through unchanged.
    const Bytes symbol = test::SfntBuilder().glyph(U'A', 600).glyph(U'B', 600).symbol_cmap().bytes();
    const auto subset = fontsubset::subset_truetype(symbol, {U'A'}, fontsubset::CharacterMap::UsedOnly);
    ASSERT_TRUE(subset);
    EXPECT_EQ(table(*subset, "cmap"), table(symbol, "cmap"));
}

TEST(CharacterMapTable, JoinsNeighboursAndRefusesWhatOutgrowsFormatFour) {
    // Neighbouring characters on neighbouring glyphs share one segment: sixty thousand of them fit.
    std::map<char32_t, std::uint16_t> neighbours;
    // Character minus glyph is 0x1F throughout, from 0x20 on glyph 1 to 0xEFFF on glyph 0xEFE0. A
    // constant difference is what lets one segment cover them all.
    for (char32_t c = 0x20; c < 0xF000; ++c) neighbours[c] = static_cast<std::uint16_t>(c - 0x1F);
    const auto joined = fontsubset::character_map_table(neighbours);
    ASSERT_TRUE(joined);
    // Format 4 at offset 12: two segments (the range and the closing U+FFFF) and their search fields.
    EXPECT_EQ(sfnt::u16(*joined, 12), 4);
    // Two segments give 2 * 2 = 4. The search range is 4 as well, its selector is log2(2) = 1, and
    // nothing is left over for the shift.
    EXPECT_EQ(sfnt::u16(*joined, 12 + 6), 4);   // segCountX2
    EXPECT_EQ(sfnt::u16(*joined, 12 + 8), 4);   // searchRange
    EXPECT_EQ(sfnt::u16(*joined, 12 + 10), 1);  // entrySelector
    EXPECT_EQ(sfnt::u16(*joined, 12 + 12), 0);  // rangeShift
    // One segment per character past 8 188 of them is more than a 16-bit length can hold.
    std::map<char32_t, std::uint16_t> scattered;
    // Steps of two leave gaps, so no two characters can join. With the closing segment that makes
    // 8189, and 16 + 8 * 8189 = 65528 bytes still fit in 16 bits. The right side is evaluated
    // before the insertion, so glyphs count from 1.
    for (char32_t c = 0x20; scattered.size() < 8188; c += 2) scattered[c] = static_cast<std::uint16_t>(scattered.size() + 1);
    EXPECT_TRUE(fontsubset::character_map_table(scattered));
    // Far from the other characters, so it opens a segment of its own: 16 + 8 * 8190 = 65536, one
    // more than the length field can hold.
    scattered[0xF001] = 9000;
    EXPECT_FALSE(fontsubset::character_map_table(scattered));
}

TEST(SubsetTag, IsSixCapitalsFixedByProgramAndGlyphs) {
    const Bytes program = dejavu_program();
    const std::string tag = fontsubset::subset_tag(program, {0, 36});
    ASSERT_EQ(tag.size(), 6u);
    for (const char c : tag) EXPECT_TRUE(c >= 'A' && c <= 'Z');
    EXPECT_EQ(fontsubset::subset_tag(program, {0, 36}), tag);
    // Changing a single glyph number must change the tag, so two different subsets of one font can
    // be told apart.
    EXPECT_NE(fontsubset::subset_tag(program, {0, 37}), tag);
    // FNV-1a of the empty program and no glyphs: only the eight length bytes (all zero).
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // XOR with a zero byte changes nothing, so each round is just the multiplication, wrapping at
    // 64 bits.
    for (int i = 0; i < 8; ++i) h = (h ^ 0) * 0x100000001b3ULL;
    std::string want;
    // Takes base-26 digits from the low end: remainder 0 gives 'A' and 25 gives 'Z'. The division
    // comes after the letter is taken.
    for (int k = 0; k < 6; ++k, h /= 26) want += static_cast<char>('A' + h % 26);
    EXPECT_EQ(fontsubset::subset_tag({}, {}), want);
}

// A name table of (platform, encoding, language, name id, text) records; texts UTF-16BE for
// platforms 0 and 3, single bytes otherwise.
Bytes name_table(const std::vector<std::tuple<int, int, int, int, std::u16string>>& records) {
    Bytes out, strings;
    sfnt::put16(out, 0);
    sfnt::put16(out, static_cast<std::uint16_t>(records.size()));
    // Where the texts begin: after 6 header bytes and 12 per record, so 30 for two records.
    sfnt::put16(out, static_cast<std::uint16_t>(6 + 12 * records.size()));
    // Records are written in the order given. Expected tables must therefore be listed in the
    // sorted order the code under test produces.
    for (const auto& [platform, encoding, language, id, text] : records) {
        Bytes encoded;
        for (const char16_t u : text) {
            if (platform == 0 || platform == 3) encoded.push_back(static_cast<std::uint8_t>(u >> 8));
            // Other platforms get the low byte alone, so their texts must stay within single-byte
            // characters.
            encoded.push_back(static_cast<std::uint8_t>(u));
        }
        for (const int v : {platform, encoding, language, id}) sfnt::put16(out, static_cast<std::uint16_t>(v));
        sfnt::put16(out, static_cast<std::uint16_t>(encoded.size()));
        // Text offsets count from the start of the text area, which is why the texts are gathered
        // apart and appended last.
        sfnt::put16(out, static_cast<std::uint16_t>(strings.size()));
        strings.insert(strings.end(), encoded.begin(), encoded.end());
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

TEST(SubsetNameTable, TagsThePostScriptNames) {
    struct Case {
        std::u16string name;
        std::u16string want;
    };
    // An old tag is exactly six capitals followed by a plus sign. The lower-case f and the plus
    // after three letters both fail that test, so those names are kept whole behind the new tag.
    const Case cases[] = {
        {u"DejaVuSans", u"TAGTAG+DejaVuSans"},
        {u"ABCDEF+DejaVuSans", u"TAGTAG+DejaVuSans"},   // an old tag is replaced
        {u"ABCDEf+DejaVuSans", u"TAGTAG+ABCDEf+DejaVuSans"},
        {u"Dej+aVu", u"TAGTAG+Dej+aVu"},
    };
    for (const auto& c : cases) {
        // The Windows records come before the Mac one and the family name follows the PostScript
        // name, so the expected table also proves sorting. The record with language 0x8001 must
        // vanish, and the family name must stay untagged.
        const Bytes input = name_table({{3, 1, 0x409, 6, c.name}, {1, 0, 0, 6, c.name}, {3, 1, 0x409, 1, u"Deja Vu"},
                                        {0, 4, 0x8001, 6, u"tag record"}});
        const auto out = fontsubset::subset_name_table(input, "TAGTAG");
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, name_table({{1, 0, 0, 6, c.want}, {3, 1, 0x409, 1, u"Deja Vu"}, {3, 1, 0x409, 6, c.want}}));
    }
}

TEST(SubsetNameTable, AddsAPostScriptNameWhenThereIsNone) {
    const auto with_family = fontsubset::subset_name_table(name_table({{3, 1, 0x409, 1, u"Deja Vu Sans"}}), "TAGTAG");
    ASSERT_TRUE(with_family);
    // The new name is made from the Windows family name with its spaces removed.
    EXPECT_EQ(*with_family, name_table({{3, 1, 0x409, 1, u"Deja Vu Sans"}, {3, 1, 0x409, 6, u"TAGTAG+DejaVuSans"}}));
    const auto without = fontsubset::subset_name_table(name_table({{1, 0, 0, 1, u"Mac"}}), "TAGTAG");
    ASSERT_TRUE(without);
    // A family name found just in a Mac record is not used, so the fallback "Font" takes its
    // place.
    EXPECT_EQ(*without, name_table({{1, 0, 0, 1, u"Mac"}, {3, 1, 0x409, 6, u"TAGTAG+Font"}}));
    Bytes broken = name_table({{3, 1, 0x409, 1, u"Deja Vu Sans"}});
    // The last text now ends two bytes beyond the table.
    broken.resize(broken.size() - 2);
    EXPECT_FALSE(fontsubset::subset_name_table(broken, "TAGTAG"));
    EXPECT_FALSE(fontsubset::subset_name_table(Bytes{0, 0}, "TAGTAG"));
}

TEST(SubsetTrueType, TheSubsetCarriesTheTaggedName) {
    const Bytes program = dejavu_program();
    const auto subset = fontsubset::subset_truetype(program, {U'A'});
    ASSERT_TRUE(subset);
    const auto font = pdf::FontProgram::parse(program);
    // The tag depends on the glyph set, so this must match what the subset keeps: glyph 0 and the
    // glyph of A.
    const std::string tag = fontsubset::subset_tag(program, {0, font->glyph_of(U'A')});
    const Bytes name = table(*subset, "name");
    const std::string text(name.begin(), name.end());
    std::string want;
    // The name is stored as UTF-16BE, so each ASCII letter follows a zero byte. The braces build a
    // two-character string that includes this zero.
    for (const char c : tag + "+DejaVuSans") want += std::string{'\0', c};
    EXPECT_NE(text.find(want), std::string::npos);
}

}  // namespace
