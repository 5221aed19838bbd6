/*
 * Checks which font programs may become an entry, and how an entry answers has_glyph and advance
 * from the program's own tables. SfntBuilder makes small fonts in memory that differ from a good
 * one in a single respect, so a wrong answer points to one rule. Entries are made either through
 * font_entry_from_face, which applies the acceptance rules, or by filling in the fields directly,
 * which bypasses them. Only the last test depends on a font installed on the machine.
 */
#include "pdf/font_entry.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/font_files.h"
#include "support/sfnt_builder.h"

namespace {

// The installed-font test fails if this file is absent.
constexpr const char* dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

pdf::FontEntry document_entry(pdf::Bytes program) {
    return {.name = "Doc", .family = "Doc", .program = pdf::share(std::move(program))};
}

// ADD_FAILURE is used because ASSERT macros cannot stand in a function that returns a value. The
// test then goes on with an entry that has no program, which draws nothing, instead of reading a
// missing value.
pdf::FontEntry accepted(pdf::Bytes program) {
    auto entry = pdf::font_entry_from_face("Test", "Test", false, false, std::move(program));
    if (!entry) ADD_FAILURE() << "the font program was refused";
    return entry.value_or(pdf::FontEntry{});
}

// Starts with the TrueType 1.0 version. A filler of 7 gives 11 bytes, one short of the 12-byte
// sfnt header; 200 bytes of 0xFF give a complete header that announces 65535 tables the data has
// no room for.
pdf::Bytes sfnt_header_then(std::size_t filler, std::uint8_t value) {
    pdf::Bytes bytes{0x00, 0x01, 0x00, 0x00};
    bytes.insert(bytes.end(), filler, value);
    return bytes;
}

}  // namespace

TEST(FontEntryFromFace, AcceptsOnlyReadableTrueTypeProgramsThatMayBeEmbedded) {
    // A lambda, so that each case starts from a new builder and no setting carries over to the
    // next.
    const auto font = [] { return test::SfntBuilder().glyph(U'A', 600); };
    struct Case {
        const char* what;
        pdf::Bytes program;
        bool accepted;
    };
    // In fsType, bit 0x0002 marks a font whose licence restricts embedding. 0x000A is 0x0008 +
    // 0x0002, so it is refused, while 0x0004, 0x0008 and 0x0200 lack the bit and pass. The bit
    // counts only in an OS/2 table that is long enough: at 77 bytes, one less than a version 0
    // table, the font is treated like one without OS/2.
    const Case cases[] = {
        {"TrueType 1.0", font().bytes(), true},
        {"Apple 'true'", font().version("true").bytes(), true},
        {"CFF outlines", font().version("OTTO").bytes(), false},
        {"font collection", font().version("ttcf").bytes(), false},
        {"three bytes", {0x00, 0x01, 0x00}, false},
        {"eleven bytes", sfnt_header_then(7, 0), false},
        {"sfnt version then garbage", sfnt_header_then(200, 0xFF), false},
        {"no cmap", font().without_cmap().bytes(), false},
        {"symbol cmap only", font().symbol_cmap().bytes(), false},
        {"cmap mapping nothing", test::SfntBuilder().unmapped_glyph(600).bytes(), false},
        {"no OS/2", font().bytes(), true},
        {"fsType 0x0000", font().os2(0x0000).bytes(), true},
        {"fsType 0x0004", font().os2(0x0004).bytes(), true},
        {"fsType 0x0008", font().os2(0x0008).bytes(), true},
        {"fsType 0x0200", font().os2(0x0200).bytes(), true},
        {"fsType 0x0002", font().os2(0x0002).bytes(), false},
        {"fsType 0x000A", font().os2(0x000A).bytes(), false},
        {"fsType 0x0002 in a longer OS/2", font().os2(0x0002, 96).bytes(), false},
        {"fsType 0x0002 in a 77-byte OS/2", font().os2(0x0002, 77).bytes(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pdf::font_entry_from_face("N", "F", false, false, c.program).has_value(), c.accepted);
    }
}

TEST(FontEntryFromFace, MakesASystemEntryOwningTheProgram) {
    const pdf::Bytes program = test::SfntBuilder().glyph(U'A', 600).bytes();
    // Bold and italic differ so that swapping them would be noticed.
    const auto entry = pdf::font_entry_from_face("DejaVuSans-Bold", "DejaVu Sans", true, false, program);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "DejaVuSans-Bold");
    EXPECT_EQ(entry->family, "DejaVu Sans");
    EXPECT_TRUE(entry->bold);
    EXPECT_FALSE(entry->italic);
    // Not among the arguments: font_entry_from_face sets it itself.
    EXPECT_TRUE(entry->system);
    // Asserted because the next line dereferences it.
    ASSERT_NE(entry->program, nullptr);
    EXPECT_EQ(*entry->program, program);
}

TEST(FontEntry, HasGlyphNeedsAMappedOutlineExceptForWhiteSpace) {
    // Three spaces and the letter B are all mapped to glyphs without an outline. That is enough
    // for the spaces, but B counts as missing because nothing would show where a letter is
    // expected.
    const pdf::FontEntry entry = accepted(test::SfntBuilder()
                                              .glyph(U'A', 600)
                                              .empty_glyph(U' ', 250)
                                              .empty_glyph(U'\u00A0', 250)
                                              .empty_glyph(U'\u3000', 1000)
                                              .empty_glyph(U'B', 600)
                                              .unmapped_glyph(600)
                                              .bytes());
    struct Case {
        char32_t character;
        bool drawn;
    };
    const Case cases[] = {
        {U'A', true},        // outline
        {U' ', true},        // white space: no outline needed
        {U'\u00A0', true},   // no-break space
        {U'\u3000', true},   // ideographic space
        {U'B', false},       // a letter mapped to an empty glyph
        {U'Z', false},       // not mapped
        {U'\t', false},      // white space the font does not map
    };
    for (const Case& c : cases) {
        // The cast prints the code point as a number; C++20 deletes the stream operator for
        // char32_t on narrow streams.
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(c.character));
        EXPECT_EQ(entry.has_glyph(c.character), c.drawn);
    }
}

TEST(FontEntry, SpaceIsNotDrawnWhenTheFontDoesNotMapIt) {
    const pdf::FontEntry entry = accepted(test::SfntBuilder().glyph(U'A', 600).bytes());
    // White space is excused from having an outline, not from being mapped.
    EXPECT_FALSE(entry.has_glyph(U' '));
}

TEST(FontEntry, AdvanceScalesTheFontUnitsToTheSize) {
    const pdf::FontEntry entry = accepted(test::SfntBuilder()
                                              .units_per_em(2048)
                                              .glyph(U'A', 1024)
                                              .empty_glyph(U' ', 512)
                                              .glyph(U'Z', 0)
                                              .bytes());
    // The advance is units * size / units per em: 1024 * 10 / 2048 = 5 here, and 512 * 12 / 2048 =
    // 3 for the space.
    EXPECT_FLOAT_EQ(entry.advance(U'A', 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(entry.advance(U' ', 12.0f), 3.0f);
    EXPECT_EQ(entry.advance(U'Z', 12.0f), 0.0f);  // the font gives no advance
    EXPECT_EQ(entry.advance(U'Q', 12.0f), 0.0f);  // not mapped
}

TEST(FontEntry, UnreadableProgramsDrawNothingAndMeasureZero) {
    struct Case {
        const char* what;
        pdf::Bytes program;
    };
    const Case cases[] = {
        {"empty", {}},
        {"eleven bytes", sfnt_header_then(7, 0)},
        {"garbage", sfnt_header_then(200, 0xFF)},
        {"no cmap", test::SfntBuilder().glyph(U'A', 600).without_cmap().bytes()},
        {"symbol cmap only", test::SfntBuilder().glyph(U'A', 600).symbol_cmap().bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled in directly because font_entry_from_face refuses such programs, while an entry
        // made another way may still hold one and has to answer.
        const pdf::FontEntry entry = document_entry(c.program);
        EXPECT_FALSE(entry.has_glyph(U'A'));
        // Without a usable cmap the space is not mapped either, so the white space exception does
        // not apply.
        EXPECT_FALSE(entry.has_glyph(U' '));
        EXPECT_EQ(entry.advance(U'A', 12.0f), 0.0f);
    }
    EXPECT_FALSE(pdf::FontEntry{}.has_glyph(U'A'));  // no program at all
}

TEST(FontEntry, ReadsAnInstalledFont) {
    auto bytes = platform::read_font_file(dejavu_sans);
    ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
    const pdf::FontEntry entry = accepted(std::move(*bytes));
    EXPECT_TRUE(entry.has_glyph(U'A'));
    EXPECT_TRUE(entry.has_glyph(U'é'));
    EXPECT_TRUE(entry.has_glyph(U' '));
    EXPECT_FALSE(entry.has_glyph(U'\u4E00'));  // no CJK in DejaVu Sans
    // 'A' advances 1401 units of 2048 in DejaVu Sans.
    EXPECT_FLOAT_EQ(entry.advance(U'A', 2048.0f), 1401.0f);
    // At a size equal to the units per em, the advance comes out as the raw font units; at size 12
    // the space would measure 651 * 12 / 2048, about 3.81.
    EXPECT_FLOAT_EQ(entry.advance(U' ', 2048.0f), 651.0f);
    EXPECT_EQ(entry.advance(U'\u4E00', 12.0f), 0.0f);
}
