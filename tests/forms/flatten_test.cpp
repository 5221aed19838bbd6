/*
 * Checks that flattening turns form widgets into ordinary page content without changing what the
 * page shows. Small one-widget files test the placement matrix and the choice of appearance, and
 * the hand-written form tests a full page with other annotations, existing resources and a hidden
 * field. Results are read back with ParsedFile as content text, and rendered pages are compared
 * before and after by their share of differing pixels. A document with nothing to flatten must
 * keep its exact bytes and an empty undo stack.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "form_test_support.h"
#include "forms/form_operations.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/form_fixtures.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"

namespace {

using test::ParsedFile;

// One page of 300 × 300 with one widget: `widget` is its dictionary (PDF syntax), `states` the
// appearance streams, each (state name or "" for a lone stream, BBox, extra dictionary entries).
struct Appearance {
    std::string state;
    std::string bbox;
};
// Builds the file in memory and returns a copy of the writer's buffer. The widget is listed in
// both /Annots and /Fields, so a test can see that flattening clears the page's list and the form.
pdf::Bytes one_widget(const std::string& widget, const std::vector<Appearance>& appearances) {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 300] >>"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    page = q.getAllPages().front();
    QPDFObjectHandle annotation = q.makeIndirectObject(QPDFObjectHandle::parse(widget));
    QPDFObjectHandle normal = QPDFObjectHandle::newDictionary();
    for (const Appearance& a : appearances) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q, "0 g 0 0 10 10 re f");
        stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        stream.getDict().replaceKey("/BBox", QPDFObjectHandle::parse(a.bbox));
        // A lone stream takes the place of the whole state dictionary, so an entry with an empty
        // state has to be the only one in the list.
        if (a.state.empty()) normal = stream;
        else normal.replaceKey("/" + a.state, stream);
    }
    annotation.replaceKey("/AP", QPDFObjectHandle::newDictionary());
    annotation.getKey("/AP").replaceKey("/N", normal);
    page.replaceKey("/Annots", QPDFObjectHandle::newArray());
    page.getKey("/Annots").appendItem(annotation);
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray());
    form.getKey("/Fields").appendItem(annotation);
    q.getRoot().replaceKey("/AcroForm", form);
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

TEST(Flatten, PlacementMapsTheBoxOntoTheRect) {
    // Scale is the rectangle's size over the box's size, and the offset brings the box's corner
    // onto the rectangle's. In the scaled case 40 / 20 and 20 / 10 give 2, and 10 - 5 × 2 gives
    // offset 0. Swapped corners in /Rect are put in order first. A box of width 0 is treated as
    // 0.01 wide, so 1 / 0.01 gives 100 instead of a division by zero.
    const struct Case {
        const char* label;
        std::string widget;
        std::vector<Appearance> appearances;
        const char* want;  // the content line after "q … cm", or "" when nothing is drawn
    } cases[] = {
        {"upright", "<< /Subtype /Widget /FT /Tx /T (a) /Rect [100 200 260 224] >>", {{"", "[0 0 160 24]"}},
         "q 1.00000 0 0 1.00000 100.0000 200.0000 cm"},
        {"upside down", "<< /Subtype /Widget /FT /Tx /T (a) /Rect [100 224 260 200] >>", {{"", "[0 0 160 24]"}},
         "q 1.00000 0 0 1.00000 100.0000 200.0000 cm"},
        {"scaled, box off the origin", "<< /Subtype /Widget /FT /Tx /T (a) /Rect [10 10 50 30] >>",
         {{"", "[5 5 25 15]"}}, "q 2.00000 0 0 2.00000 0.0000 0.0000 cm"},
        {"zero-width box", "<< /Subtype /Widget /FT /Tx /T (a) /Rect [0 0 1 10] >>", {{"", "[0 0 0 10]"}},
         "q 100.00000 0 0 1.00000 0.0000 0.0000 cm"},
        {"check box off", "<< /Subtype /Widget /FT /Btn /T (c) /AS /Off /Rect [0 0 10 10] >>",
         {{"Yes", "[0 0 20 20]"}, {"Off", "[0 0 10 10]"}}, "q 1.00000 0 0 1.00000 0.0000 0.0000 cm"},
        {"state missing", "<< /Subtype /Widget /FT /Btn /T (c) /AS /On /Rect [0 0 10 10] >>",
         {{"Yes", "[0 0 20 20]"}, {"Off", "[0 0 10 10]"}}, ""},
        {"no view", "<< /Subtype /Widget /FT /Tx /T (a) /F 32 /Rect [0 0 10 10] >>", {{"", "[0 0 10 10]"}}, ""},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Document doc = test::open_document(dir, one_widget(c.widget, c.appearances));
        auto count = forms::flatten_form_fields(doc);
        ASSERT_TRUE(count) << count.error().full_message();
        // Counts widgets removed, not widgets drawn: the last two cases draw nothing and still
        // expect 1.
        EXPECT_EQ(*count, 1u);
        ParsedFile file(doc);
        EXPECT_EQ(file.page().getKey("/Annots").getArrayNItems(), 0);
        EXPECT_FALSE(file.q().getRoot().hasKey("/AcroForm"));
        const std::string content = file.content();
        // With nothing to draw there must be no Do operator at all. For the check box that is off,
        // the matrix also shows which state was used: the "Yes" box of 20 would have given a scale
        // of 0.5.
        if (*c.want == '\0') {
            EXPECT_EQ(content.find(" Do "), std::string::npos) << content;
        } else {
            EXPECT_NE(content.find(c.want), std::string::npos) << content;
        }
        EXPECT_EQ(doc.undo_stack().size(), 1u);
    }
}

TEST(Flatten, HandWrittenFormKeepsWhatWasShown) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::hand_written_form());
    // Rendered before flattening, since afterwards the fields that made up this picture no longer
    // exist.
    auto before = doc.render_page(0, 400);
    ASSERT_TRUE(before);

    auto count = forms::flatten_form_fields(doc);
    ASSERT_TRUE(count) << count.error().full_message();
    // Seven widgets leave the page, the hidden one included, and the two annotations that are not
    // fields stay in their order.
    EXPECT_EQ(*count, 7u);
    EXPECT_EQ(doc.undo_stack().size(), 1u);

    ParsedFile file(doc);
    QPDFObjectHandle annots = file.page().getKey("/Annots");
    ASSERT_EQ(annots.getArrayNItems(), 2);
    EXPECT_EQ(ParsedFile::name(annots.getArrayItem(0).getKey("/Subtype")), "Text");
    EXPECT_EQ(ParsedFile::name(annots.getArrayItem(1).getKey("/Subtype")), "Link");
    EXPECT_FALSE(file.q().getRoot().hasKey("/AcroForm"));

    const std::string content = file.content();
    // The page's own content is wrapped, so its trailing cm does not scale the fields.
    EXPECT_EQ(content.rfind("q\n", 0), 0u) << content;
    // ParsedFile::content adds a line break after each stream, which accounts for part of the
    // blank line in the expected text.
    EXPECT_NE(content.find("q 2 0 0 2 0 0 cm\n\nQ\n"), std::string::npos) << content;
    // Names already bound to another form are not reused.
    EXPECT_NE(content.find("_1 Do Q"), std::string::npos) << content;
    // The quarter-turned appearance is placed through its matrix.
    EXPECT_NE(content.find("q 1.00000 0 0 1.00000 324.0000 100.0000 cm"), std::string::npos) << content;
    // Six widgets drawn: the hidden one is not.
    std::size_t drawn = 0;
    // Each search resumes one character after the last match, so every occurrence is counted once
    // and the loop ends at npos.
    for (std::size_t at = content.find("_1 Do Q"); at != std::string::npos; at = content.find("_1 Do Q", at + 1)) ++drawn;
    EXPECT_EQ(drawn, 6u);

    auto after = doc.render_page(0, 400);
    ASSERT_TRUE(after);
    // Fewer than 1 pixel in 200 may differ, and a pixel counts only when a colour channel is off
    // by more than 51 of 255, which leaves room for slight differences in edge smoothing.
    EXPECT_LT(test::differing_share(before->pixels, after->pixels, 4), 0.005);
}

TEST(Flatten, DocumentWithoutWidgetsStaysUnchanged) {
    test::TempDir dir;
    // The page does have an annotation, but a text note and not a widget, so the test covers more
    // than an empty list.
    Document doc = test::open_document(
        dir, test::PdfBuilder().page(200, 200).annotation("<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] >>").bytes());
    const pdf::Bytes before = *doc.snapshot_vec();
    auto count = forms::flatten_form_fields(doc);
    // Tests that the call succeeded, not that the count is nonzero: having nothing to flatten is a
    // success with 0.
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 0u);
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(*doc.snapshot_vec(), before);
}

TEST(Flatten, FilledValuesSurviveFlattening) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::hand_written_form());
    // Fills the field with the turned appearance, so the newly drawn stream and its placement are
    // tested together.
    ASSERT_TRUE(forms::fill_field(doc, "tourne", "Nouveau"));
    auto before = doc.render_page(0, 400);
    ASSERT_TRUE(before);
    // The form asks for no appearances to be made: another reader draws the same page.
    const auto poppler_before = test::poppler_render(dir, *doc.snapshot_vec());
    ASSERT_TRUE(forms::flatten_form_fields(doc));
    auto after = doc.render_page(0, 400);
    ASSERT_TRUE(after);
    EXPECT_LT(test::differing_share(before->pixels, after->pixels, 4), 0.005);
    // One step for the fill and one for the flattening, so each can be undone alone.
    EXPECT_EQ(doc.undo_stack().size(), 2u);
    // Skips only after the engine's own checks have run, so a machine without pdftoppm still tests
    // those.
    if (!poppler_before) GTEST_SKIP() << "pdftoppm missing: run scripts/deps.sh";
    const auto poppler_after = test::poppler_render(dir, *doc.snapshot_vec());
    ASSERT_TRUE(poppler_after);
    // Poppler's picture has three channels per pixel where the engine's has four; a wrong count
    // would compare channels of different pixels.
    EXPECT_LT(test::differing_share(poppler_before->rgb, poppler_after->rgb, 3), 0.005);
}

}  // namespace
