/*
 * Builds small PDF pages with text at known places, reads the block under a point, and checks
 * which lines it joined and what layout it worked out. Points are in page coordinates, upward from
 * the bottom, and sit a few points above a line's baseline so that they fall inside its letters.
 * The last tests compare the text gathered for all objects in one pass with the engine's answer
 * for each object, on simple fonts and on a composite one.
 */
#include <gtest/gtest.h>

#include "pdf/engine_handles.h"
#include "pdf/text_encoding.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "platform/utf8.h"
#include "text/standard_metrics.h"
#include "text/text_block_operations.h"
#include "text/text_scan.h"
#include "text_fixtures.h"

namespace {

using test::block_at;
using test::block_text;

TEST(TextBlockAt, ReadsASingleLineCaption) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(595, 842).text("Figure 1 : un titre", 72, 700, 12).bytes());
    const auto block = block_at(doc, 0, 80, 703);
    EXPECT_EQ(block_text(block), "Figure 1 : un titre");
    EXPECT_EQ(block.align, pdf::TextAlign::Left);
    // One line has no distance to a next line to measure, so the factor is the default of 1.2.
    EXPECT_FLOAT_EQ(block.layout.line_factor, 1.2f);
    // There is one gap for each paragraph, and the first has nothing above it, so a single
    // paragraph gives a single zero.
    EXPECT_EQ(block.layout.paragraph_gaps, std::vector<float>{0});
    EXPECT_EQ(block.line_count, 1u);
    EXPECT_EQ(block.object_indices, std::vector<std::uint64_t>{0});
    EXPECT_EQ(block.page, 0u);
    EXPECT_EQ(block.generation, doc.generation());
    ASSERT_TRUE(block.first_baseline);
    // The first baseline is a distance down from the top of the bounds. Taking it away from the
    // top must give back the height at which the text was drawn, 700.
    EXPECT_NEAR(block.bounds.top - *block.first_baseline, 700, 0.01);
    ASSERT_EQ(block.spans.size(), 1u);
    EXPECT_EQ(block.spans[0].style.font, 0);  // Helvetica: the standard family
    EXPECT_FLOAT_EQ(block.spans[0].style.size, 12);
}

TEST(TextBlockAt, JoinsTheLinesOfAParagraphInItsEmbeddedFont) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(595, 842)
                                                .embedded_text("Premi\u00E8re ligne du paragraphe", 72, 700, 11)
                                                .embedded_text("deuxi\u00E8me ligne du paragraphe", 72, 686, 11)
                                                .embedded_text("et la fin.", 72, 672, 11)
                                                .text("Ailleurs", 300, 400, 11)
                                                .bytes());
    // The bytes and the generation are taken before the read, so that the end of the test can show
    // it left both alone.
    const pdf::Bytes before = *doc.snapshot().value();
    const std::uint64_t generation = doc.generation();
    // The point lies on the middle line, so the block has to grow both upward and downward from
    // it.
    const auto block = block_at(doc, 0, 80, 688);
    EXPECT_EQ(block_text(block), "Premi\u00E8re ligne du paragraphe deuxi\u00E8me ligne du paragraphe et la fin.");
    EXPECT_EQ(block.line_count, 3u);
    // The object "Ailleurs" would be index 3. It stands far from the paragraph and must stay out.
    EXPECT_EQ(block.object_indices, (std::vector<std::uint64_t>{0, 1, 2}));
    // The baselines are 14 points apart at size 11, which makes a factor of about 1.27.
    EXPECT_NEAR(block.layout.line_factor, 14.0f / 11.0f, 1e-4);
    ASSERT_FALSE(block.fonts.empty());
    // Font numbers start at 1, with 0 kept for the standard family, so the list index is one less.
    // This line relies on the text having a font of its own.
    const auto& font = block.fonts[block.spans[0].style.font - 1];
    EXPECT_EQ(font.name, "DejaVuSans");
    EXPECT_FALSE(font.system);
    // Reading changes nothing.
    EXPECT_EQ(*doc.snapshot().value(), before);
    EXPECT_EQ(doc.generation(), generation);
}

TEST(TextBlockAt, FindsNothingWhereNoVisibleUprightTextIs) {
    test::TempDir dir;
    // Three texts are on the page but cannot be picked: text mode 3 paints nothing, the second
    // matrix turns the text a quarter round, and the third flips it upside down.
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(595, 842)
                                                .text("Visible", 72, 700)
                                                .content("BT 3 Tr /F1 12 Tf 72 600 Td (Invisible) Tj ET")
                                                .content("BT /F1 12 Tf 0 1 -1 0 300 300 Tm (Tourne) Tj ET")
                                                .content("BT /F1 12 Tf 1 0 0 -1 72 500 Tm (Miroir) Tj ET")
                                                .bytes());
    struct Case {
        const char* what;
        float x, y;
    };
    // Each point but the first falls on the text it names, so finding nothing is due to the kind
    // of text. The turned text runs upward with its letters to the left of x = 300, hence 296. The
    // mirrored letters hang below their baseline at 500, hence 497.
    const Case cases[] = {{"beside all text", 400, 100}, {"invisible text layer", 80, 603},
                          {"quarter-turned text", 296, 310}, {"mirrored text", 80, 497}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto block = text::text_block_at(doc, 0, c.x, c.y);
        // A point without text is a success that holds no block, unlike a page that does not
        // exist, which is an error.
        ASSERT_TRUE(block);
        EXPECT_FALSE(block->has_value());
    }
    // Pages are counted from 0 in the call and from 1 in the message, so index 4 is reported as
    // page 5.
    auto missing = text::text_block_at(doc, 4, 10, 10);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 5 inexistante");
}

TEST(TextBlockAt, KeepsHeadingsColumnsAndRulesApart) {
    test::TempDir dir;
    // The heading differs from the body by its size, 14 against 11. The right column shares the
    // body's baselines and is apart only across the page. The rule at 722 lies between the body's
    // last line at 731 and the text at 710.
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(595, 842)
                                                .text("Un titre", 72, 760, 14)
                                                .text("Corps du texte", 72, 744, 11)
                                                .text("qui continue", 72, 731, 11)
                                                .text("Colonne droite", 320, 744, 11)
                                                .text("suite droite", 320, 731, 11)
                                                .rect(72, 722, 150, 0.8, {0, 0, 0})
                                                .text("Apres la regle", 72, 710, 11)
                                                .bytes());
    // The points for the body and the right column are at the same height, so only x decides which
    // column is read.
    const auto body = block_at(doc, 0, 80, 733);
    EXPECT_EQ(block_text(body), "Corps du texte qui continue");
    const auto right = block_at(doc, 0, 330, 733);
    EXPECT_EQ(block_text(right), "Colonne droite suite droite");
    const auto heading = block_at(doc, 0, 80, 763);
    EXPECT_EQ(block_text(heading), "Un titre");
    const auto after = block_at(doc, 0, 80, 712);
    EXPECT_EQ(block_text(after), "Apres la regle");
}

TEST(TextBlockAt, ReadsListsAndParagraphBreaks) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(595, 842)
                                                .text("\u2022", 72, 700, 10)
                                                .text("Court", 92, 700, 10)
                                                .text("\u2022", 72, 688, 10)
                                                .text("Second point bien plus long que le premier", 92, 688, 10)
                                                .bytes());
    const auto block = block_at(doc, 0, 95, 702);
    // The first item is short of the measure, yet the second bullet starts a new paragraph, so a
    // hard break stands between them. The space after each bullet comes from the gap between two
    // separate objects.
    EXPECT_EQ(block_text(block), "\u2022 Court\n\u2022 Second point bien plus long que le premier");
    // The item text starts at 92 and the bullet at 72, an indent of 20 points.
    EXPECT_FLOAT_EQ(block.layout.list_indent, 20);
    EXPECT_EQ(block.layout.paragraph_gaps.size(), 2u);
}

// The width of a text in the standard Helvetica at 10 points.
float helvetica_width(const std::string& text) {
    pdf::CharStyle style;
    style.size = 10;
    float width = 0;
    // The text is decoded first so that an accented letter counts as one character and not as its
    // two bytes.
    for (const char32_t c : platform::utf8_to_utf32(text)) width += richtext::helvetica_advance(c, style);
    return width;
}

TEST(TextBlockAt, EndsTheBlockWhereAParagraphBegins) {
    struct Line {
        std::string text;
        float x, y;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;  // Helvetica 10 points, 12 points apart unless said
        float x, y;               // the point read
        std::string want;
        pdf::TextAlign align;
        bool indented;
    };
    const std::string body = "Le corps du texte commence ici sur toute la largeur";
    const std::string title = "Un titre";
    // Half the difference of the widths goes on the left: if the body were 200 points wide and the
    // title 40, the title would start at 72 + 80 = 152.
    const float title_x = 72 + (helvetica_width(body) - helvetica_width(title)) / 2;
    const std::string first = "Ligne de droite";
    const std::string second = "et sa voisine plus longue";
    // The right edge shared by both lines of the last case. Each line starts at this edge less its
    // own width, so the left edges differ and only the right ones agree.
    const float right = 400;
    // Each case has one clue that must end or continue the block. The indented paragraph starts at
    // 90 and not 72, and stops before the next line at 90. The larger gap is 688 - 671 = 17 points
    // against a spacing of 12. The title and the text under it are the same page read at two
    // points, so the border is tested from both sides.
    const std::vector<Case> cases = {
        {"a first-line indent",
         {{"Premier paragraphe, sur une ligne assez longue", 72, 700},
          {"et sa fin.", 72, 688},
          {"Second paragraphe en retrait de sa ligne", 90, 676},
          {"qui continue ici sur la ligne suivante du", 72, 664},
          {"texte.", 72, 652},
          {"Troisieme paragraphe en retrait.", 90, 640}},
         100, 666, "Second paragraphe en retrait de sa ligne qui continue ici sur la ligne suivante du texte.",
         pdf::TextAlign::Left, true},
        {"a gap larger than the line spacing",
         {{"Un paragraphe sans retrait", 72, 700},
          {"sur deux lignes.", 72, 688},
          {"Un autre apres un blanc", 72, 671},
          {"sur deux lignes aussi.", 72, 659}},
         80, 661, "Un autre apres un blanc sur deux lignes aussi.", pdf::TextAlign::Left, false},
        {"a centred title of the text's size", {{title, title_x, 712}, {body, 72, 700}, {"et la suite.", 72, 688}},
         title_x + 5, 714, title, pdf::TextAlign::Centre, false},
        {"the text under that title", {{title, title_x, 712}, {body, 72, 700}, {"et la suite.", 72, 688}}, 80, 690,
         body + " et la suite.", pdf::TextAlign::Left, false},
        {"a list item goes on under its text",
         {{"\u2022", 72, 700}, {"Un point de liste qui est long", 84, 700}, {"et qui continue sous son texte.", 84, 688}},
         100, 690, "\u2022 Un point de liste qui est long et qui continue sous son texte.", pdf::TextAlign::Left, false},
        {"lines set against the right", {{first, right - helvetica_width(first), 700}, {second, right - helvetica_width(second), 688}},
         right - 20, 690, first + " " + second, pdf::TextAlign::Right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PdfBuilder builder;
        builder.page(595, 842);
        for (const Line& line : c.lines) builder.text(line.text, line.x, line.y, 10);
        // Declared before the document, so it is destroyed after it and the directory outlasts the
        // open file.
        test::TempDir dir;
        Document doc = test::open_document(dir, builder.bytes());
        const auto block = block_at(doc, 0, c.x, c.y);
        EXPECT_EQ(block_text(block), c.want);
        EXPECT_EQ(block.align, c.align);
        EXPECT_EQ(block.layout.first_line_indent > 0, c.indented) << block.layout.first_line_indent;
        // The indent is the first line's start less that of the lines below: 90 - 72 = 18 points.
        if (c.indented) EXPECT_NEAR(block.layout.first_line_indent, 18, 0.5);
    }
}

TEST(TextBlockAt, CountsSpacesFromTheGapsBetweenObjects) {
    struct Case {
        float gap;  // in units of the size
        std::string want;
    };
    // A gap of 1.9 × size: ⌊(G − 0.1 s) / 0.226 s⌋ spaces for the glyph-box gap G, about 7 or 8.
    const Case cases[] = {{0, "abcdef"}, {0.2f, "abc def"}, {1.9f, "abc" + std::string(7, ' ') + "def"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        test::TempDir dir;
        // "abc" in Helvetica 10 is 5.56 + 5.56 + 5 = 16.12 points wide.
        Document doc = test::open_document(
            dir, test::PdfBuilder().page(595, 842).text("abc", 72, 700, 10).text("def", 72 + 16.12 + c.gap * 10, 700, 10).bytes());
        // The point falls on "abc", so "def" is in the text only if both objects were joined into
        // one line.
        const std::string text = block_text(block_at(doc, 0, 75, 703));
        if (c.gap > 1) {
            EXPECT_TRUE(text.starts_with("abc") && text.ends_with("def")) << text;
            // Six of the characters are the letters of "abc" and "def" and the rest are spaces. A
            // range of 6.5 to 8.5 takes 7 or 8, since the exact count depends on the edges of the
            // glyph boxes.
            EXPECT_NEAR(static_cast<double>(text.size() - 6), 7.5, 1.0) << text;
        } else {
            EXPECT_EQ(text, c.want);
        }
    }
}

// Compares each text object's text from one pass with what the engine gives object by object.
void expect_object_texts_match(const Document& doc, std::size_t at_least) {
    auto page = doc.page(0);
    ASSERT_TRUE(page);
    // The text page is built on the page above. It is declared later, so it is closed first, while
    // that page is still open.
    pdf::TextPageHandle text_page(pdf::engine().FPDFText_LoadPage(page->get()));
    ASSERT_TRUE(text_page);
    const auto texts = pdf::object_texts(text_page.get());
    // Without a minimum, an empty result would pass, as the loop below would compare nothing.
    ASSERT_GE(texts.size(), at_least);
    for (const auto& [object, text] : texts) {
        // The engine writes into a buffer that engine_text supplies, and the result is turned into
        // the same kind of string as the one-pass text.
        const std::string engine_text = pdf::engine_text([&](void* buffer, unsigned long size) {
            return pdf::engine().FPDFTextObj_GetText(object, text_page.get(), static_cast<FPDF_WCHAR*>(buffer), size);
        });
        EXPECT_EQ(text, engine_text);
    }
}

// The text of every object from one pass equals what the engine gives object by object.
TEST(ObjectTexts, MatchTheEnginesTextOfEachObject) {
    test::TempDir dir;
    // Each piece stresses a different way of showing text. The -2000 moves the pen two text sizes,
    // 24 points, to the right inside one object. The quote operator goes down a line by the 14
    // points of leading before it shows its text. With five text objects on the page, at least
    // five texts must come back.
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(595, 842)
                                                .text("Bonjour", 72, 700)
                                                .content("BT /F1 12 Tf 72 680 Td [(Avec) -2000 (un blanc)] TJ ET")
                                                .content("BT /F1 12 Tf 14 TL 72 660 Td (Ligne) Tj (suivante) ' ET")
                                                .embedded_text("Incorpor\u00E9e", 72, 620)
                                                .bytes());
    expect_object_texts_match(doc, 5);
}

// The same on a composite font: a paragraph committed in DejaVu Sans is written in a CID font
// (Identity-H, two bytes a character).
TEST(ObjectTexts, MatchTheEnginesTextOnACidFont) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(595, 842).embedded_text("Incorpor\u00E9e", 72, 620).bytes());
    const auto block = test::block_at(doc, 0, 80, 623);
    // The new text has letters outside the standard Latin encoding, and the commit rewrites the
    // paragraph before anything is compared.
    ASSERT_TRUE(text::commit_paragraph(doc, block, {{"\u0141\u00F3d\u017A et c\u0153ur", block.spans.front().style}},
                                     pdf::TextAlign::Left));
    const std::string fonts = test::command_output(
        "pdffonts '" + test::write_file(dir, *doc.snapshot().value(), "cid.pdf").string() + "'");
    // Confirms that the commit did write a composite font; otherwise the comparison would only
    // repeat the test above on a simple one.
    ASSERT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    expect_object_texts_match(doc, 1);
}

}  // namespace
