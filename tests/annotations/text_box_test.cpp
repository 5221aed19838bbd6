/*
 * Checks the free text box from end to end: the exact appearance it is built with, line wrapping,
 * reading its values back, and editing it inside a document. Builder tests use an empty in-memory
 * PDF. Document tests start from a reopened file whose box sits at page 0, index 0, apply an edit
 * or a move, and then inspect the stored dictionary, the undo stack or the rendered pixels.
 * Rebuilding a box is expected to replace its own keys and leave foreign ones alone.
 */
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "objects/annotation_moves.h"
#include "annotation_test_support.h"
#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_edits.h"
#include "annotations/annotation_types.h"
#include "annotations/rotation.h"
#include "annotations/text_box.h"
#include "annotations/text_box_operations.h"
#include "support/page_pixels.h"

namespace {

constexpr pdf::Rgb kBlue{37, 99, 235};

// Works on decoded data, and by length, since the drawn text holds single WinAnsi bytes rather
// than UTF-8.
std::string stream_text(QPDFObjectHandle stream) {
    auto data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

TEST(TextBox, WorkedExampleIsExact) {
    QPDF q;
    q.emptyPDF();
    const std::string text = "Une zone de texte assez longue pour deux lignes";
    auto id = pdf::build_text_box(q, {100, 500, 300, 560}, text, kBlue, 12, 0, 1, 1, pdf::Rgb{255, 255, 200});
    ASSERT_TRUE(id) << id.error().full_message();
    QPDFObjectHandle a = q.getObject(*id);
    // The text has 2 points of margin on each side, so it wraps at 200 − 4 = 196. The wrapped
    // lines are reused in the expected stream, which therefore pins their placement and not where
    // the break falls.
    const auto lines = pdf::wrap_text_lines(text, 12, 196);
    ASSERT_EQ(lines.size(), 2u);
    // The border is inset by half its width, 0.5, so that the stroke stays within the box. The
    // first baseline is 60 − 2 − 0.8 × 12 = 48.4 and each further line goes down by 1.2 × 12 =
    // 14.4.
    EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")),
              "q\n/GS gs\n1 1 0.78431374 rg\n0 0 200 60 re\nf\n0.14509805 0.3882353 0.92156863 RG\n1 w\n"
              "0.5 0.5 199 59 re\nS\nBT\n/Helv 12 Tf\n0.14509805 0.3882353 0.92156863 rg\n2 48.4 Td\n(" +
                  lines[0] + ") Tj\n0 -14.400002 Td\n(" + lines[1] + ") Tj\nET\nQ");
    EXPECT_EQ(a.getKey("/Subtype").getName(), "/FreeText");
    EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 100 500 300 560 ]");
    EXPECT_EQ(a.getKey("/NM").getStringValue(), "vivedad-text");
    EXPECT_EQ(a.getKey("/Subj").getStringValue(), "Texte libre");
    EXPECT_EQ(a.getKey("/DA").getStringValue(), "/Helv 12.0 Tf 0.145 0.388 0.922 rg");
    EXPECT_EQ(a.getKey("/IC").unparse(), "[ 1 1 0.78431374 ]");
    EXPECT_EQ(a.getKey("/Q").getIntValue(), 0);
    EXPECT_EQ(a.getKey("/BS").unparse(), "<< /W 1 >>");
    EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
    // The builder leaves these keys out, and /ZXRot is absent because the box is not turned. /T
    // and /M written by other software can then survive a rebuild, as a later test requires.
    for (const char* absent : {"/P", "/T", "/M", "/CreationDate", "/Popup", "/ZXRot"}) EXPECT_FALSE(a.hasKey(absent));
    EXPECT_EQ(a.getKey("/AP").getKey("/N").getDict().getKey("/Resources").getKey("/Font").getKey("/Helv").unparse(),
              "<< /BaseFont /Helvetica /Encoding /WinAnsiEncoding /Subtype /Type1 /Type /Font >>");
}

TEST(TextBox, WithoutBorderOrFillAndRightAligned) {
    QPDF q;
    q.emptyPDF();
    auto id = pdf::build_text_box(q, {0, 0, 100, 30}, "AB", kBlue, 10, 2, 0.5f, 0, std::nullopt);
    ASSERT_TRUE(id);
    QPDFObjectHandle a = q.getObject(*id);
    // An empty /IC records that there is no fill. Leaving the key out would not do, because a
    // missing /IC is read back as white.
    EXPECT_EQ(a.getKey("/IC").unparse(), "[ ]");
    // A and B are 0.667 em each: x = (100 − 2) − 13.34.
    EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")),
              "q\n/GS gs\nBT\n/Helv 10 Tf\n0.14509805 0.3882353 0.92156863 rg\n84.66 20 Td\n(AB) Tj\nET\nQ");
}

TEST(TextBox, WrapsLikeTheBoxShowsIt) {
    const struct {
        const char* text;
        float size, width;
        // Expected bytes. The literal for début is split after the escape because the following b
        // is a hex digit and would otherwise be read as part of it.
        std::vector<std::string> lines;
    } cases[] = {
        {"", 12, 100, {""}},
        {"fin\n", 12, 100, {"fin", ""}},
        {"a\n\nb", 12, 100, {"a", "", "b"}},
        {"a\r\nb", 12, 100, {"a", "b"}},
        {"   début", 12, 100, {"d\xE9" "but"}},
        {"deux  blancs", 12, 200, {"deux  blancs"}},
        {"MMMMMMMMMM", 10, 40, {"MMMM", "MMMM", "MM"}},         // 0.833 em each, 4 ems a line
        {"un mot tres long", 10, 40, {"un mot", "tres long"}},
        {"II", 12, 2, {"I", "I"}},                               // half an em at least
        {"€ − x", 12, 200, {"\x80 \x96 x"}},
        {"Ωμ", 12, 200, {"??"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pdf::wrap_text_lines(c.text, c.size, c.width), c.lines);
    }
}

TEST(TextBox, DefaultAppearanceRoundsTheExactValue) {
    QPDF q;
    q.emptyPDF();
    // 12.25 and 12.75 are exact in binary, so they are true ties at one decimal and go to the even
    // digit: 12.2 and 12.8. Rounding halves upward would give 12.3 for the first.
    for (auto [size, want] : {std::pair{12.25f, "12.2"}, {12.75f, "12.8"}, {9.0f, "9.0"}}) {
        auto id = pdf::build_text_box(q, {0, 0, 50, 50}, "x", {0, 0, 0}, size, 0, 1, 0, std::nullopt);
        ASSERT_TRUE(id);
        EXPECT_EQ(q.getObject(*id).getKey("/DA").getStringValue(), std::string("/Helv ") + want + " Tf 0.000 0.000 0.000 rg");
    }
}

// A missing /IC means white, whereas an empty one or one with four entries means no fill. With
// three entries a non-number counts as 1, hence 255 for the last component, unlike /C, where it
// voids the colour. /Q is clamped to 0..2, so 7 becomes 2 and −1 becomes 0. A size that is absent,
// misplaced or nan becomes 12. Without the exact /NM marker nothing is returned.
TEST(TextBox, ReadingBackTakesDefaultsForWhatIsMissing) {
    const struct {
        const char* dictionary;
        std::optional<pdf::TextBoxInfo> want;
    } cases[] = {
        {"<< /NM (vivedad-text) >>", pdf::TextBoxInfo{"", pdf::Rgb{255, 255, 255}, 12, 1, 0, 0}},
        {"<< /NM (vivedad-text) /DA (/Helv 9 Tf) /IC [] /Q 7 /CA 0.5 /BS << /W 2 >> /Contents (Salut) >>",
         pdf::TextBoxInfo{"Salut", std::nullopt, 9, 0.5f, 2, 2}},
        {"<< /NM (vivedad-text) /DA (Tf 9) /Q -1 /IC [1 0.5 (x)] >>",
         pdf::TextBoxInfo{"", pdf::Rgb{255, 128, 255}, 12, 1, 0, 0}},
        {"<< /NM (vivedad-text) /DA (/Helv nan Tf) /IC [0 0 0 0] >>",
         pdf::TextBoxInfo{"", std::nullopt, 12, 1, 0, 0}},
        {"<< /NM (vivedad-texte) >>", std::nullopt},
        {"<< /Subtype /FreeText >>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary);
        EXPECT_EQ(pdf::read_text_box(QPDFObjectHandle::parse(c.dictionary)), c.want);
    }
}

TEST(TextBox, BuildReadBuildKeepsTheValues) {
    QPDF q;
    q.emptyPDF();
    auto id = pdf::build_text_box(q, {10, 10, 200, 80}, "Été\nà l'ombre", kBlue, 12.25f, 1, 0.75f, 1.5f,
                                  pdf::Rgb{10, 20, 30});
    ASSERT_TRUE(id);
    auto info = pdf::read_text_box(q.getObject(*id));
    ASSERT_TRUE(info);
    // The size returns as 12.2, not 12.25, because it is read from /DA, which keeps one decimal.
    // The other values survive unchanged.
    EXPECT_EQ(*info, (pdf::TextBoxInfo{"Été\nà l'ombre", pdf::Rgb{10, 20, 30}, 12.2f, 0.75f, 1.5f, 1}));
}

class TextBoxDocument : public testing::Test {
protected:
    // A page with a text box at index 0 carrying keys of other software; no undo step.
    Document open_with_box() {
        Document doc = test::open_document(dir_, test::PdfBuilder().page(400, 400).bytes());
        auto added = pdf::edit_object_model(doc, [](QPDF& q) -> pdf::Status {
            auto id = pdf::build_text_box(q, {100, 100, 200, 150}, "Bonjour", kBlue, 12, 0, 1, 0, std::nullopt);
            if (!id) return pdf::fail(id.error());
            q.getObject(*id).replaceKey("/T", QPDFObjectHandle::newString("Auteur"));
            q.getObject(*id).replaceKey("/M", QPDFObjectHandle::newString("D:20240101000000Z"));
            return pdf::add_annotation_to_page(q, pdf::page_object(q, 0)->getObjGen(), *id);
        });
        EXPECT_TRUE(added);
        // The saved bytes are opened as a second document under another name, so the edit that
        // added the box stays in the first document's history and tests can count undo steps from
        // zero.
        auto bytes = doc.snapshot_vec();
        return test::open_document(dir_, *bytes, "boite.pdf");
    }
    test::TempDir dir_;
};

TEST_F(TextBoxDocument, RebuildingKeepsTheKeysOfOtherSoftware) {
    Document doc = open_with_box();
    pdf::AnnotationEdit edit;
    edit.contents = "Au revoir";
    edit.color = pdf::Rgb{200, 0, 0};
    // The edit sets just the text and colour; size 14 and centred alignment come in the separate
    // pair. One call must leave one undo step, however many keys it rewrites.
    ASSERT_TRUE(annotations::update_text_box(doc, 0, 0, edit, std::pair{14.0f, std::uint8_t{1}}));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/T").getStringValue(), "Auteur");
        EXPECT_EQ(a.getKey("/M").getStringValue(), "D:20240101000000Z");
        EXPECT_EQ(a.getKey("/DA").getStringValue(), "/Helv 14.0 Tf 0.784 0.000 0.000 rg");
        EXPECT_EQ(a.getKey("/Q").getIntValue(), 1);
        EXPECT_EQ(a.getKey("/Contents").getStringValue(), "Au revoir");
        EXPECT_TRUE(a.getKey("/AP").getKey("/N").isStream());
    });
}

// Angles replace one another instead of adding up: 370 after 30 stores 10, not 40. A turned box
// keeps its unturned rectangle in /ZXBase, apart from /Rect, so that later edits do not start from
// the already turned outline.
TEST_F(TextBoxDocument, RotationIsAbsoluteAndAMoveKeepsIt) {
    Document doc = open_with_box();
    const auto rotate = [&](float angle) {
        pdf::AnnotationEdit edit;
        edit.rotation = angle;
        return annotations::update_text_box(doc, 0, 0, edit, std::nullopt);
    };
    ASSERT_TRUE(rotate(30));
    ASSERT_TRUE(rotate(370));
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) { EXPECT_EQ(a.getKey("/ZXRot").unparse(), "10"); });
    ASSERT_TRUE(rotate(30));
    pdf::Rect outer;
    test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) { outer = *pdf::rect_from_array(a.getKey("/Rect")); });
    // Moved 10 to the right, same size: the base follows, the angle stays, the drawing is kept.
    std::string before_stream;
    // Captured before the move, to show afterwards that the drawing itself was not rebuilt.
    test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) { before_stream = stream_text(a.getKey("/AP").getKey("/N")); });
    ASSERT_TRUE(objects::move_annotation(doc, 0, 0, pdf::Rect{outer.left + 10, outer.bottom, outer.right + 10, outer.top},
                                    std::nullopt, std::nullopt));
    test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/ZXRot").unparse(), "30");
        const pdf::Rect base = *pdf::rect_from_array(a.getKey("/ZXBase"));
        // The base was built from 100 to 200 across and 100 to 150 up, so a shift of 10 to the
        // right puts its left edge at 110 and leaves its top at 150.
        EXPECT_NEAR(base.left, 110, 1e-3);
        EXPECT_NEAR(base.top, 150, 1e-3);
        EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")), before_stream);
        // The turn is carried by the form's matrix, which is why the operators can stay the same.
        EXPECT_TRUE(a.getKey("/AP").getKey("/N").getDict().hasKey("/Matrix"));
    });
    // 0.04 normalises to 0, and an unturned box has neither rotation key, so both must be removed
    // rather than set to zero.
    ASSERT_TRUE(rotate(0.04f));
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) {
        EXPECT_FALSE(a.hasKey("/ZXRot"));
        EXPECT_FALSE(a.hasKey("/ZXBase"));
    });
}

TEST_F(TextBoxDocument, FillIsKeptRemovedOrSet) {
    Document doc = open_with_box();
    // Takes an optional so that std::nullopt reaches the update as "no fill". An update whose fill
    // is never assigned, like the size change below, keeps the present one. No page or index is
    // set either; the defaults reach the box at page 0, index 0.
    auto fill = [&](std::optional<pdf::Rgb> colour) {
        pdf::AnnotationUpdate update;
        update.fill = colour;
        return objects::update_annotation(doc, update);
    };
    ASSERT_TRUE(fill(pdf::Rgb{255, 255, 0}));
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) { EXPECT_EQ(a.getKey("/IC").unparse(), "[ 1 1 0 ]"); });
    pdf::AnnotationUpdate size;
    // Both values are out of range on purpose: 500 is limited to 200 and alignment 9 to 2. The
    // prefix compared below is 15 characters long, the length of the font part of /DA with its
    // trailing space.
    size.text = std::pair{500.0f, std::uint8_t{9}};
    ASSERT_TRUE(objects::update_annotation(doc, size));
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/IC").unparse(), "[ 1 1 0 ]");
        EXPECT_EQ(a.getKey("/DA").getStringValue().substr(0, 15), "/Helv 200.0 Tf ");
        EXPECT_EQ(a.getKey("/Q").getIntValue(), 2);
    });
    ASSERT_TRUE(fill(std::nullopt));
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) { EXPECT_EQ(a.getKey("/IC").unparse(), "[ ]"); });
}

// The marker decides, not the subtype: a /FreeText with another /NM is refused just like a square.
// The third annotation has the marker but no /Rect, and gets a message of its own.
TEST_F(TextBoxDocument, OtherAnnotationsAreRefused) {
    Document doc = test::open_document(
        dir_, test::PdfBuilder().page(400, 400)
                  .annotation("<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] >>")
                  .annotation("<< /Type /Annot /Subtype /FreeText /Rect [0 0 9 9] /NM (autre) >>")
                  .annotation("<< /Type /Annot /Subtype /FreeText /NM (vivedad-text) >>")
                  .bytes());
    auto before = *doc.snapshot_vec();
    const std::pair<int, const char*> cases[] = {
        {0, "Ce n'est pas un texte libre."}, {1, "Ce n'est pas un texte libre."}, {2, "Texte libre sans rectangle."}};
    for (auto [index, message] : cases) {
        SCOPED_TRACE(index);
        pdf::AnnotationEdit edit;
        edit.contents = "x";
        auto done = annotations::update_text_box(doc, 0, index, edit, std::nullopt);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message(), message);
        // A refused edit must leave the bytes identical, and the check after the loop shows that
        // it adds no undo step.
        EXPECT_EQ(*doc.snapshot_vec(), before);
    }
    EXPECT_TRUE(doc.undo_stack().empty());
}

TEST_F(TextBoxDocument, TextIsDrawnByBothReaders) {
    Document doc = open_with_box();
    pdf::AnnotationEdit edit;
    edit.contents = "MMMMMM";
    edit.color = pdf::Rgb{0, 0, 0};
    // At size 30 an M is 25 points wide, so three fit in the 96 usable points and the text wraps
    // into two lines. The first baseline is 50 − 2 − 24 = 24 points above the bottom edge; the
    // second falls 12 below it, so just the tops of that line can add to the count.
    ASSERT_TRUE(annotations::update_text_box(doc, 0, 0, edit, std::pair{30.0f, std::uint8_t{0}}));
    // Samples one point per unit over the box, 100 × 50 = 5000 in total, and accepts near-black so
    // that antialiased edges count too.
    const auto dark_pixels = [](const test::PageImage& image) {
        int count = 0;
        for (float x = 100; x < 200; ++x) {
            for (float y = 100; y < 150; ++y) count += test::near(image.at(x, y), {0, 0, 0}, 60);
        }
        return count;
    };
    EXPECT_GT(dark_pixels(test::engine_render(doc)), 200);
    auto poppler = test::poppler_render(dir_, **doc.snapshot());
    ASSERT_TRUE(poppler);
    EXPECT_GT(dark_pixels(*poppler), 200);
}

}  // namespace
