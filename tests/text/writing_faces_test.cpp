/*
 * Checks which font face ends up writing each character when text is set in a document's font that
 * may be absent, partial or unusable. A case fills a TextBlock with fonts, builds WritingFaces
 * from that block and the styled text, then asks it face by face who draws what. The answers
 * depend on the fonts installed on the machine, so expected families are real ones such as
 * Liberation and DejaVu. The last test needs no block: it checks the name functions alone.
 */
#include "text/writing_faces.h"

#include <gtest/gtest.h>

#include "pdf/system_fonts.h"
#include "platform/utf8.h"

namespace {

using pdf::CharStyle;
using pdf::FontEntry;
using pdf::TextBlock;

// Takes the first upright face of the wanted weight. When there is none, the test is marked failed
// but goes on with an empty entry, since a fatal assertion cannot be used in a function that
// returns a value.
FontEntry installed(const std::string& family, bool bold = false) {
    for (FontEntry& e : pdf::find_system_font(family)) {
        if (e.bold == bold && !e.italic) return e;
    }
    ADD_FAILURE() << family << " is not installed: run scripts/deps.sh";
    return {};
}

// A font taken from a document: `program` as embedded, under the PDF's names.
FontEntry from_document(std::string name, std::string family, pdf::SharedBytes program) {
    FontEntry e;
    e.name = std::move(name);
    e.family = std::move(family);
    e.program = std::move(program);
    return e;
}

// The font number counts from 1: 1 means block.fonts[0], while 0, or a number past the list, means
// the standard font.
CharStyle in_font(std::uint16_t font, bool bold = false) {
    CharStyle s;
    s.font = font;
    s.size = 10;
    s.bold = bold;
    return s;
}

// What writes each character of `text` set in `style` in a block of `fonts`: the face's family,
// "Helvetica" for the standard font, "" for none.
std::vector<std::string> writers(std::vector<FontEntry> fonts, const std::string& text, const CharStyle& style) {
    TextBlock block;
    block.fonts = std::move(fonts);
    // Built from the same text and style that are asked about below, because the choice of a face
    // depends on the whole text and not on one character.
    const pdf::WritingFaces faces(block, {{text, style}});
    std::vector<std::string> out;
    for (const char32_t c : platform::utf8_to_utf32(text)) {
        const FontEntry* face = faces.face(c, style);
        // A null face has two meanings, told apart by missing(): absent from it, the standard font
        // writes the character; present, nothing does. So "a" followed by U+0378 in font 0 gives
        // "Helvetica", then "".
        out.push_back(face != nullptr ? face->family : faces.missing().find(c) == std::u32string::npos ? "Helvetica" : "");
    }
    return out;
}

TEST(WritingFaces, PrefersTheFontItselfThenItsFamilyThenItsSubstituteThenAStandIn) {
    const FontEntry dejavu = installed("DejaVu Sans");
    const pdf::SharedBytes nothing = pdf::share(pdf::Bytes(20, 0));  // draws nothing: a subset of other letters
    // Only the opening characters of a Type 1 program, with no glyphs behind them, so the cases
    // that use it must end in an installed face.
    const pdf::SharedBytes type1 = pdf::share(pdf::Bytes{'%', '!', 'P', 'S', '-', 'A', 'd', 'o', 'b', 'e'});
    FontEntry dejavu_embedded = dejavu;
    // Same program and names as the installed face, but marked as the document's own.
    dejavu_embedded.system = false;
    struct Case {
        const char* name;
        FontEntry font;
        bool bold;
        std::string want;
    };
    const Case cases[] = {
        {"an installed face", dejavu, false, "DejaVu Sans"},
        {"an embedded TrueType program that draws the text", dejavu_embedded, false, "DejaVu Sans"},
        {"a subset without the letters: its family installed",
         from_document("DejaVuSans", "DejaVu Sans", nothing), false, "DejaVu Sans"},
        {"a Type 1 Times: its metric-compatible substitute",
         from_document("NimbusRomNo9L-Regu", "Nimbus Roman No9 L", type1), false, "Liberation Serif"},
        {"the bold face of Times though the block has none", from_document("Times-Roman", "Times", type1), true,
         "Liberation Serif"},
        {"Arial", from_document("ArialMT", "Arial", nothing), false, "Liberation Sans"},
        {"Courier", from_document("Courier", "", nothing), false, "Liberation Mono"},
        {"Calibri", from_document("ABCDEF+Calibri", "Calibri", nothing), false, "Carlito"},
        {"TeX's typewriter font: a mono stand-in", from_document("SFTT1000", "Computer Modern", type1), false,
         "Liberation Mono"},
        {"TeX's roman: a serif stand-in", from_document("CMR10", "Computer Modern", type1), false, "Liberation Serif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> got = writers({c.font}, "Mot", in_font(1, c.bold));
        // One entry for each letter of "Mot", so the comparison also fails if a single letter goes
        // to another face.
        EXPECT_EQ(got, std::vector<std::string>(3, c.want));
    }
    // The document's own program, not the installed copy, when it draws everything.
    TextBlock block;
    block.fonts = {dejavu_embedded};
    const pdf::WritingFaces faces(block, {{"Mot", in_font(1)}});
    // Compares addresses because both candidates carry the family "DejaVu Sans", which the table
    // above cannot tell apart.
    EXPECT_EQ(faces.face(U'M', in_font(1)), &block.fonts[0]);
}

TEST(WritingFaces, ACharacterTheFaceLacksTakesAnInstalledFaceThatDrawsIt) {
    struct Case {
        const char* name;
        std::vector<FontEntry> fonts;
        std::string text;
        CharStyle style;
        std::vector<std::string> want;
    };
    // In the first row U+0141 and U+017A lie outside WinAnsi and U+00F3 lies inside it, hence
    // Liberation Sans at both ends and Helvetica for the two characters between.
    const Case cases[] = {
        {"standard Helvetica keeps what WinAnsi has", {}, "\u0141\u00F3d\u017A", in_font(0),
         {"Liberation Sans", "Helvetica", "Helvetica", "Liberation Sans"}},
        {"Greek and Cyrillic beside the standard font", {}, "\u03A9\u0416", in_font(0),
         {"Liberation Sans", "Liberation Sans"}},
        {"a font index past the list is the standard font", {}, "a\u0141", in_font(7), {"Helvetica", "Liberation Sans"}},
        {"Liberation Serif lacks what DejaVu Sans has", {installed("Liberation Serif")}, "a\u2603", in_font(1),
         {"Liberation Serif", "DejaVu Sans"}},
        {"what no font has is missing", {}, "a\u0378", in_font(0), {"Helvetica", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writers(c.fonts, c.text, c.style), c.want);
    }
}

TEST(WritingFaces, ALetterOnlyAnotherInstalledFamilyHasIsWrittenInIt) {
    // The mathematical bold A: in neither Liberation Sans nor DejaVu Sans, in DejaVu Serif.
    const char32_t bold_a = 0x1D400;
    TextBlock block;
    const pdf::WritingFaces faces(block, {{"A\U0001D400", in_font(0)}});
    EXPECT_TRUE(faces.missing().empty());
    const FontEntry* face = faces.face(bold_a, in_font(0));
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->family, "DejaVu Sans");
    // The family is left open, as more than one installed font may have the letter; what counts is
    // that the chosen face draws it.
    EXPECT_TRUE(face->has_glyph(bold_a));
    EXPECT_EQ(faces.face(U'A', in_font(0)), nullptr);  // the standard Helvetica writes the A
}

TEST(WritingFaces, AFaceMustDrawTheWholeTextOfItsFontElseTheNextOneWritesAllOfIt) {
    // A document's "DejaVu Sans" whose program lacks the reference mark (it is the mono design):
    // that one character sends the whole text to the installed DejaVu Sans rather than mixing two
    // designs in one word.
    TextBlock block;
    FontEntry mono = installed("DejaVu Sans Mono");
    mono.system = false;
    mono.name = "DejaVuSans";
    mono.family = "DejaVu Sans";
    block.fonts = {mono};
    const pdf::WritingFaces plain(block, {{"abc", in_font(1)}});
    EXPECT_EQ(plain.face(U'a', in_font(1)), &block.fonts[0]);
    const pdf::WritingFaces marked(block, {{"abc\u203B", in_font(1)}});
    for (const char32_t c : {U'a', char32_t{0x203B}}) {
        const FontEntry* face = marked.face(c, in_font(1));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->family, "DejaVu Sans");
        EXPECT_TRUE(face->system);
    }
    // Measured in the face that writes it.
    EXPECT_FLOAT_EQ(marked.advance(U'a', in_font(1)), marked.face(U'a', in_font(1))->advance(U'a', 10));
    // When no face draws everything, the font itself writes what it draws.
    mono.name = "DejaVuSansMono";
    mono.family = "Cousine";
    // Replacing the list ends the use of the pointers taken from it, so plain and marked are not
    // asked again after this line.
    block.fonts = {mono};
    const pdf::WritingFaces mixed(block, {{"abc\u203B", in_font(1)}});
    EXPECT_EQ(mixed.face(U'a', in_font(1)), &block.fonts[0]);
    ASSERT_NE(mixed.face(0x203B, in_font(1)), nullptr);
    EXPECT_EQ(mixed.face(0x203B, in_font(1))->family, "DejaVu Sans");
}

TEST(WritingFaces, TheShownFontsNameTheFacesThatWrite) {
    TextBlock block;
    block.fonts = {from_document("NimbusRomNo9L-Regu", "Nimbus Roman No9 L", pdf::share(pdf::Bytes(20, 0)))};
    // Two runs share font 1 and differ only in weight, which must yield two faces although the
    // block holds one font.
    const pdf::WritingFaces faces(block, {{"Mot ", in_font(1)}, {"gras", in_font(1, true)}});
    const std::vector<FontEntry> shown = faces.shown_fonts();
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].family, "Liberation Serif");
    EXPECT_FALSE(shown[0].bold);
    EXPECT_EQ(shown[1].family, "Liberation Serif");  // the bold text's face, found by family
    EXPECT_TRUE(shown[1].bold);
}

TEST(FaceNames, SubstitutesStandInsAndFamilyKeys) {
    struct Case {
        const char* name;
        std::optional<std::string_view> substitute;
        std::string_view stand_in;
        const char* key;
    };
    const Case cases[] = {
        {"NimbusRomNo9L-Regu", "Liberation Serif", "Liberation Serif", "NimbusRomNo9L"},
        {"ABCDEF+TimesNewRomanPS-BoldMT", "Liberation Serif", "Liberation Serif", "TimesNewRomanPS"},
        {"Times New Roman", "Liberation Serif", "Liberation Serif", "Times New Roman"},
        {"TeX Gyre Heros", "Liberation Sans", "Liberation Sans", "TeX Gyre Heros"},
        {"Helvetica-Bold", "Liberation Sans", "Liberation Sans", "Helvetica"},
        {"NimbusMonL-Regu", "Liberation Mono", "Liberation Mono", "NimbusMonL"},
        {"Cambria,Bold", "Caladea", "Liberation Serif", "Cambria"},
        {"CMSS10", std::nullopt, "Liberation Sans", "CMSS10"},
        {"abcdef+Garamond", std::nullopt, "Liberation Serif", "abcdef+Garamond"},  // a tag is six capitals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdf::metric_substitute(pdf::base_family_key(c.name)), c.substitute);
        EXPECT_EQ(pdf::stand_in_family(c.name), c.stand_in);
        EXPECT_EQ(pdf::base_family_key(c.name), c.key);
    }
}

}  // namespace
