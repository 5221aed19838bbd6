/*
 * Commits edited paragraphs to real PDF files and checks the result from outside. A typical test
 * builds a file, opens it as a Document, picks the paragraph under a point with block_at, passes
 * new spans to text::commit_paragraph, then looks the paragraph up again or inspects the saved
 * bytes with qpdf, pdffonts or pdftotext. A block describes the document as it was when looked up,
 * so after a successful commit it has to be fetched anew. Refusals are checked as strictly as
 * successes: the bytes and the undo stack must stay as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <qpdf/QPDF.hh>

#include "pdf/font_program.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "platform/utf8.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

using test::block_at;
using test::block_text;

// Mixes accents, ligatures, a curly quote, a long dash, the euro sign and guillemets. It has no
// "è", "q", "Z" or plain hyphen, which the subset test counts on when it checks for absent glyphs.
const std::string kSample = "Le c\u0153ur \u00E0 l\u2019\u00E9t\u00E9, \u00E7a d\u00E9\u00E7oit \u2014 \u0152uvre 3 \u20AC \u00ABoui\u00BB";

pdf::Bytes dejavu_paragraph() {
    return test::PdfBuilder()
        .page(595, 842)
        .embedded_text("Une premi\u00E8re ligne de texte dans une police", 72, 700, 11)
        .embedded_text("incorpor\u00E9e qui continue sur une deuxi\u00E8me ligne", 72, 686, 11)
        .embedded_text("et finit ici.", 72, 672, 11)
        .text("Autre texte en Helvetica", 72, 400, 11)
        .bytes();
}

// The whole text takes the style of the block's first span, so differences between spans are
// flattened. The block must have at least one span.
std::vector<pdf::StyledSpan> restyled(const pdf::TextBlock& block, const std::string& text) {
    return {{text, block.spans.front().style}};
}

// Lists the fonts of the document's current snapshot, unsaved commits included, by writing it to a
// temporary file for pdffonts to read.
std::string fonts_listing(const test::TempDir& dir, const Document& doc) {
    const auto path = test::write_file(dir, *doc.snapshot().value(), "fonts.pdf");
    return test::command_output("pdffonts '" + path.string() + "'");
}

TEST(CommitParagraph, RoundTripsTextAndStylesInASubsetOfTheBlockFont) {
    test::TempDir dir;
    Document doc = test::open_document(dir, dejavu_paragraph());
    const auto block = block_at(doc, 0, 80, 688);
    // The block stores its first baseline as a distance down from the top of its bounds; the
    // subtraction turns it into a page coordinate that can be compared after the commit.
    const float first_baseline = block.bounds.top - *block.first_baseline;
    auto committed = text::commit_paragraph(doc, block, restyled(block, kSample), pdf::TextAlign::Left);
    ASSERT_TRUE(committed) << committed.error().message();
    EXPECT_FALSE(committed->overlaps_text_below);

    // Looked up just above the first baseline, not at the old point on the second line, because
    // the new text may take fewer lines than the three it replaces.
    const auto again = block_at(doc, 0, 80, first_baseline + 3);
    EXPECT_EQ(block_text(again), kSample);
    for (const auto& span : again.spans) {
        EXPECT_FLOAT_EQ(span.style.size, 11);
        EXPECT_FALSE(span.style.bold);
    }
    EXPECT_NEAR(again.bounds.top - *again.first_baseline, first_baseline, 0.1);

    const auto path = test::write_file(dir, *doc.snapshot().value(), "commit.pdf");
    const std::string text = test::command_output("pdftotext '" + path.string() + "' -");
    EXPECT_NE(text.find(kSample), std::string::npos) << text;
    const std::string fonts = fonts_listing(dir, doc);
    // A subset font's name has a tag and a plus sign before it, so this matches the new subset
    // only. The later search for the name right after a line break matches the untagged, whole
    // font only.
    EXPECT_NE(fonts.find("+DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    // These are the pdffonts columns for embedded, subset and with a Unicode map; the last is what
    // lets pdftotext give the text back.
    EXPECT_NE(fonts.find("yes yes yes"), std::string::npos) << fonts;
    // The whole embedded DejaVuSans is no longer used by any text: it left the page's fonts.
    EXPECT_EQ(fonts.find("\nDejaVuSans "), std::string::npos) << fonts;

    // The subset is small, and its character map holds the paragraph's characters only (the
    // dash too: the font draws it).
    std::vector<pdf::Bytes> programs;
    // Goes through every object in the file, not just the page's resources, so an old font program
    // left behind unreferenced would be counted too. /FontFile2 is the key under which a font
    // descriptor holds a TrueType program.
    ASSERT_TRUE(pdf::read_pdf(*doc.snapshot().value(), [&](QPDF& q) -> pdf::Status {
        for (auto& object : q.getAllObjects()) {
            if (object.isDictionary() && object.hasKey("/FontFile2")) {
                const auto data = object.getKey("/FontFile2").getStreamData(qpdf_dl_all);
                programs.emplace_back(data->getBuffer(), data->getBuffer() + data->getSize());
            }
        }
        return {};
    }));
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_LT(programs[0].size(), std::filesystem::file_size("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") / 4);
    const auto subset = pdf::FontProgram::parse(programs[0]);
    ASSERT_TRUE(subset);
    for (const char32_t c : platform::utf8_to_utf32(kSample)) {
        // Glyph 0 is the font's missing-glyph entry, so a nonzero result means the subset maps the
        // character.
        EXPECT_NE(subset->glyph_of(c), 0u) << std::hex << std::uint32_t(c);
    }
    // "q" and "è" were in the paragraph that was replaced, so they also show that the subset is
    // made from the new text and not from the old.
    for (const char32_t absent : {U'Z', U'q', U'-', char32_t{0x00E8}}) EXPECT_EQ(subset->glyph_of(absent), 0u);
}

TEST(CommitParagraph, KeepsCharactersOutsideWinAnsiInTheBlockFont) {
    test::TempDir dir;
    Document doc = test::open_document(dir, dejavu_paragraph());
    const auto block = block_at(doc, 0, 80, 688);
    // WinAnsi has "ó" but neither "Ł" nor "ź", so a simple font in that encoding could not hold
    // this word.
    ASSERT_TRUE(text::commit_paragraph(doc, block, restyled(block, "\u0141\u00F3d\u017A"), pdf::TextAlign::Left));
    const auto again = block_at(doc, 0, 75, 702);
    EXPECT_EQ(block_text(again), "\u0141\u00F3d\u017A");
}

TEST(CommitParagraph, RefusesCharactersNoInstalledFontDrawsAndChangesNothing) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(595, 842).text("Helvetica seule", 72, 700, 12).bytes());
    const pdf::Bytes before = *doc.snapshot().value();
    const auto block = block_at(doc, 0, 80, 703);
    // No font maps an unassigned code point or one for private use; Ł is in several installed ones.
    auto committed =
        text::commit_paragraph(doc, block, restyled(block, "\u0141a \u0378 \U0010FFFD \u0378"), pdf::TextAlign::Left);
    ASSERT_FALSE(committed);
    // U+0378 occurs twice in the text but is named once, and the "Ł" and "a" that fonts can draw
    // are not named at all.
    EXPECT_EQ(committed.error().message(),
              "Aucune police installée ne contient ces caractères : « \u0378 » (U+0378), « \U0010FFFD » (U+10FFFD).");
    EXPECT_EQ(*doc.snapshot().value(), before);
    EXPECT_TRUE(doc.undo_stack().empty());
}

TEST(CommitParagraph, OneUndoStepRestoresThePreviousBytes) {
    test::TempDir dir;
    Document doc = test::open_document(dir, dejavu_paragraph());
    const pdf::Bytes before = *doc.snapshot().value();
    const auto block = block_at(doc, 0, 80, 688);
    ASSERT_TRUE(text::commit_paragraph(doc, block, restyled(block, "Court."), pdf::TextAlign::Right));
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    ASSERT_TRUE(doc.undo());
    // The comparison is byte for byte, so undo has to bring back the earlier file itself, not an
    // equivalent one written again.
    EXPECT_EQ(*doc.snapshot().value(), before);
}

TEST(CommitParagraph, RefusesWithoutChangingAnything) {
    test::TempDir dir;
    Document doc = test::open_document(dir, dejavu_paragraph());
    const auto block = block_at(doc, 0, 80, 688);
    pdf::TextBlock bad_index = block;
    // Index 99 is far beyond the few objects on the page. It goes into both the block's list and
    // its last line's, so the two lists still agree with each other.
    bad_index.object_indices.push_back(99);
    bad_index.lines.back().objects.push_back(99);
    pdf::StyledSpan nan_size = restyled(block, "x").front();
    // NaN compares false with everything, so a test such as size <= 0 would let it through; the
    // zero size next to it covers the ordinary bound.
    nan_size.style.size = std::numeric_limits<float>::quiet_NaN();
    pdf::StyledSpan zero_size = restyled(block, "x").front();
    zero_size.style.size = 0;
    pdf::StyledSpan infinite_spacing = restyled(block, "x").front();
    infinite_spacing.style.letter_spacing = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        pdf::TextBlock block;
        std::vector<pdf::StyledSpan> spans;
        const char* message;  // nothing to compare when null
    };
    // The refused spans first: the failed engine edit of the bad index rolls back, which makes
    // the block stale for what follows.
    const Case cases[] = {
        {"NaN size", block, {nan_size}, "Taille de police ou espacement des lettres invalide dans le texte."},
        {"zero size", block, {zero_size}, "Taille de police ou espacement des lettres invalide dans le texte."},
        {"infinite spacing", block, {infinite_spacing}, "Taille de police ou espacement des lettres invalide dans le texte."},
        {"bad object index", bad_index, restyled(block, "Texte"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew on each turn, so every case is measured against the state just before its own
        // commit.
        const pdf::Bytes before = *doc.snapshot().value();
        auto committed = text::commit_paragraph(doc, c.block, c.spans, pdf::TextAlign::Left);
        ASSERT_FALSE(committed);
        if (c.message) {
            EXPECT_EQ(committed.error().message(), c.message);
        }
        EXPECT_EQ(*doc.snapshot().value(), before);
        EXPECT_TRUE(doc.undo_stack().empty());
        EXPECT_FALSE(doc.modified());
    }
    // A failed commit rolled back and raised the generation: the block is stale now.
    auto stale = text::commit_paragraph(doc, block, restyled(block, "x"), pdf::TextAlign::Left);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().message(), "Le document a changé depuis l'ouverture du paragraphe.");
    EXPECT_TRUE(doc.undo_stack().empty());
}

// The first commit replaced the objects that the block's indices refer to. Applying the old
// indices again could hit other objects, so the second commit must be refused and leave the first
// one's bytes and single undo step in place.
TEST(CommitParagraph, SecondCommitOfTheSameBlockIsStale) {
    test::TempDir dir;
    Document doc = test::open_document(dir, dejavu_paragraph());
    const auto block = block_at(doc, 0, 80, 688);
    ASSERT_TRUE(text::commit_paragraph(doc, block, restyled(block, "Un"), pdf::TextAlign::Left));
    const pdf::Bytes after = *doc.snapshot().value();
    EXPECT_FALSE(text::commit_paragraph(doc, block, restyled(block, "Deux"), pdf::TextAlign::Left));
    EXPECT_EQ(*doc.snapshot().value(), after);
    EXPECT_EQ(doc.undo_stack().size(), 1u);
}

// The page's objects as (type, text) in stacking order, texts from the engine.
std::vector<int> object_types(const Document& doc) {
    std::vector<int> types;
    // Holds the page open for the whole loop: the object handles belong to the page and are valid
    // only as long as it is. Index 0 is the object drawn first, at the bottom of the stack.
    auto page = doc.page(0);
    for (int i = 0; i < pdf::engine().FPDFPage_CountObjects(page->get()); ++i) {
        types.push_back(pdf::engine().FPDFPageObj_GetType(pdf::engine().FPDFPage_GetObject(page->get(), i)));
    }
    return types;
}

// The white rectangle is drawn after the text and covers it. New text added at the end of the page
// would give {2, 1} and show on top of the cover.
TEST(CommitParagraph, NewTextTakesTheOldTextsPlaceInTheStack) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                .page(595, 842)
                                                .text("Sous le cache", 72, 700, 12)
                                                .rect(60, 690, 200, 30, {1, 1, 1})
                                                .bytes());
    const auto block = block_at(doc, 0, 80, 703);
    ASSERT_TRUE(text::commit_paragraph(doc, block, restyled(block, "Toujours sous"), pdf::TextAlign::Left));
    EXPECT_EQ(object_types(doc), (std::vector<int>{1, 2}));  // the text, then still the cover
}

TEST(CommitParagraph, WritesLetterSpacingAndDecorationsAsObjects) {
    test::TempDir dir;
    Document doc = test::open_document(dir, dejavu_paragraph());
    // Object types: 1 text, 2 path. The Helvetica line below the paragraph stays last.
    const auto first = block_at(doc, 0, 80, 688);
    pdf::CharStyle spaced = first.spans.front().style;
    // A spacing this small counts as none: "abc" stays one text object, which with the Helvetica
    // line makes two.
    spaced.letter_spacing = 0.0005f;
    ASSERT_TRUE(text::commit_paragraph(doc, first, {{"abc", spaced}}, pdf::TextAlign::Left));
    EXPECT_EQ(object_types(doc), (std::vector<int>{1, 1}));

    const auto second = block_at(doc, 0, 75, 702);
    // This spacing is large enough to be written out, and each letter becomes its own text object:
    // three for "abc" plus the Helvetica line make four.
    spaced.letter_spacing = 0.002f;
    ASSERT_TRUE(text::commit_paragraph(doc, second, {{"abc", spaced}}, pdf::TextAlign::Left));
    EXPECT_EQ(object_types(doc), (std::vector<int>{1, 1, 1, 1}));

    const auto third = block_at(doc, 0, 75, 702);
    pdf::CharStyle decorated = third.spans.front().style;
    // Underline and strike are drawn as one path each, placed right after the text they belong to
    // and before the Helvetica line.
    decorated.underline = decorated.strike = true;
    ASSERT_TRUE(text::commit_paragraph(doc, third, {{"ab", decorated}}, pdf::TextAlign::Left));
    EXPECT_EQ(object_types(doc), (std::vector<int>{1, 2, 2, 1}));

    const auto fourth = block_at(doc, 0, 75, 702);
    // Empty spans delete the paragraph's text. The commit still succeeds, and the two decoration
    // paths stay on the page.
    ASSERT_TRUE(text::commit_paragraph(doc, fourth, {}, pdf::TextAlign::Left));
    EXPECT_EQ(object_types(doc), (std::vector<int>{2, 2, 1}));  // the lines are no part of a paragraph
}

}  // namespace

TEST(CommitParagraph, OnAProtectedPageDropsTheOldFontAndKeepsWhatTheEngineWouldLose) {
    // The inline image makes the page one that protection rewrites: pruning and restoration then
    // share one pass over the file.
    const std::string image = "BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef EI";
    test::TempDir dir;
    auto bytes = test::PdfBuilder()
                     .page(595, 842)
                     .embedded_text("Une premi\u00E8re ligne de texte dans une police", 72, 700, 11)
                     .text("Autre texte en Helvetica", 72, 400, 11)
                     .content("q 40 0 0 40 400 100 cm " + image + " Q")
                     .bytes();
    Document doc = test::open_document(dir, bytes);
    const pdf::Bytes before = *doc.snapshot().value();
    const auto block = block_at(doc, 0, 80, 702);
    ASSERT_TRUE(text::commit_paragraph(doc, block, restyled(block, kSample), pdf::TextAlign::Left));

    const std::string fonts = fonts_listing(dir, doc);
    EXPECT_NE(fonts.find("+DejaVuSans"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("\nDejaVuSans "), std::string::npos) << fonts;
    // The other line still draws with Helvetica, so dropping unused fonts must not take this one.
    EXPECT_NE(fonts.find("Helvetica"), std::string::npos) << fonts;
    std::string content;
    std::size_t marked = 0;
    ASSERT_TRUE(pdf::read_pdf(*doc.snapshot().value(), [&](QPDF& q) -> pdf::Status {
        auto read = pdf::read_page_content(*pdf::find_page(q, 0));
        if (!read) return pdf::fail(read.error());
        content = *read;
        for (auto& object : q.getAllObjects()) {
            // Counts streams anywhere in the file that carry the /ZXType3 key; after the commit
            // none may be left.
            if (object.isStream() && object.getDict().hasKey("/ZXType3")) ++marked;
        }
        return {};
    }));
    // The inline image must come through with its parameters and its raw bytes unchanged.
    EXPECT_NE(content.find("BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef"), std::string::npos) << content;
    EXPECT_EQ(marked, 0u);
    EXPECT_EQ(block_text(block_at(doc, 0, 80, 702)), kSample);

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot().value(), before);
}

namespace {

// The mark is set at size 7 on a baseline of 704.5, beside text of size 12 on 700, so its rise is
// 4.5 points. All three pieces must be read as one paragraph for the edit to reach across the
// mark.
TEST(CommitParagraph, AFootnoteMarkKeepsItsRaiseAndSize) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder()
                                                 .page(595, 842)
                                                 .text("Une note", 72, 700, 12)
                                                 .text("1", 120.8, 704.5, 7)
                                                 .text("suit ici.", 128, 700, 12)
                                                 .bytes());
    const auto block = block_at(doc, 0, 80, 703);
    // RichText is used here because restyled() would give the mark the style of the first span.
    // The edit comes after the mark and changes the text's length; set_text has to keep the mark's
    // style, with the style passed in for new characters.
    pdf::RichText text = pdf::RichText::from_spans(block.spans);
    std::string edited = text.text;
    ASSERT_NE(edited.find("suit"), std::string::npos) << edited;
    edited.replace(edited.find("suit"), 4, "reste");
    text.set_text(edited, block.spans.front().style);
    ASSERT_TRUE(text::commit_paragraph(doc, block, text.to_spans(), block.align));

    const auto again = block_at(doc, 0, 80, 703);
    ASSERT_EQ(block_text(again), edited);
    // Size 8 lies between the mark's 7 and the text's 12, so the first span below it is the mark.
    const auto mark = std::find_if(again.spans.begin(), again.spans.end(),
                                   [](const pdf::StyledSpan& span) { return span.style.size < 8; });
    ASSERT_NE(mark, again.spans.end());
    EXPECT_NEAR(mark->style.size, 7, 0.01);
    EXPECT_NEAR(mark->style.rise, 4.5, 0.05);
    EXPECT_EQ(again.spans.front().style.rise, 0);
}

}  // namespace

namespace {

TEST(CommitParagraph, RefusesTextThatWouldRunOffThePage) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(595, 842).text("Bas de page", 72, 20, 12).bytes());
    const auto block = block_at(doc, 0, 80, 23);
    const pdf::Bytes before = *doc.snapshot().value();
    std::string longer;
    // 440 characters at size 12 need several lines, while the baseline is only 20 points above the
    // bottom edge of the page.
    for (int i = 0; i < 40; ++i) longer += "mot encore ";
    auto committed = text::commit_paragraph(doc, block, restyled(block, longer), pdf::TextAlign::Left);
    ASSERT_FALSE(committed);
    EXPECT_NE(committed.error().message().find("dépasserait de la page"), std::string::npos);
    EXPECT_EQ(*doc.snapshot().value(), before);
    // The same block is used again on purpose: this refusal comes without making the block stale,
    // unlike a failed engine edit, so the user can shorten the text and commit once more.
    EXPECT_TRUE(text::commit_paragraph(doc, block, restyled(block, "Bas de la page"), pdf::TextAlign::Left));
}

}  // namespace
