// Stamps placed and rebuilt in real documents, read back from the saved bytes with the object
// model (values, not key order).
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/stamp_rebuild.h"
#include "objects/annotation_moves.h"
#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_edits.h"
#include "annotations/rotation.h"
#include "inserts/stamp_document.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"

namespace {

constexpr pdf::Rgb kRed{185, 28, 28};

// Gives each test its own temporary folder and the means to look inside a stamp. Tests change the
// document through the operations, then inspect the dictionary with with_stamp, which reads the
// current bytes anew, so what is checked is what would be saved.
class StampDocument : public testing::Test {
protected:
    test::TempDir dir;

    Document open(const test::PdfBuilder& builder) { return test::open_document(dir, builder.bytes()); }

    // Runs `check` on the annotation at `index` of page 1 in the document's current bytes.
    void with_stamp(const Document& doc, int index, const std::function<void(QPDF&, QPDFObjectHandle)>& check) {
        // The check runs inside the callback because object handles belong to the QPDF instance
        // and should not be used after it is gone.
        auto done = pdf::read_object_model(doc, [&](QPDF& q) -> pdf::Status {
            QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle().getKey("/Annots");
            check(q, annots.getArrayItem(index));
            return {};
        });
        // In a helper, ASSERT leaves the helper alone, and the calling test goes on.
        ASSERT_TRUE(done);
    }

    static std::vector<float> numbers(QPDFObjectHandle array) {
        std::vector<float> out;
        for (auto item : array.getArrayAsVector()) out.push_back(static_cast<float>(item.getNumericValue()));
        return out;
    }

    // A page holding a stamp "OK" at index 1, behind a note at index 0.
    Document with_ok_stamp() {
        Document doc = open(test::PdfBuilder().page(400, 400).annotation(
            "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (note) >>"));
        // EXPECT is used because ASSERT cannot return from a function that yields a value. The
        // label has blanks around it, which placing trims, and it is short enough to keep size 20
        // in a box 64.8 wide.
        EXPECT_TRUE(inserts::add_stamp(doc, 0, {100, 100, 164.8f, 136}, " OK ", kRed, 20));
        return doc;
    }
};

TEST_F(StampDocument, PlacedStampCarriesItsValues) {
    Document doc = open(test::PdfBuilder().page(400, 400));
    // A copy of the bytes, so that undo can be held to restoring the file exactly and not merely
    // an equivalent one.
    const pdf::Bytes before = *doc.snapshot_vec();
    ASSERT_TRUE(inserts::add_stamp(doc, 0, {100, 100, 240, 136}, "  CONFIDENTIEL\n", {0, 0, 200}, 20));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    with_stamp(doc, 0, [](QPDF&, QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/NM").getStringValue(), "vivedad-stamp");
        EXPECT_EQ(a.getKey("/Contents").getStringValue(), "CONFIDENTIEL");
        EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 100 100 240 136 ]");
        // Placing takes no opacity argument: 0.96 is the stamp's default, the value a rebuild also
        // falls back to.
        EXPECT_EQ(a.getKey("/CA").unparse(), "0.96");
        // On a page that is not turned, no angle is stored at all.
        EXPECT_FALSE(a.hasKey("/ZXRot"));
        // The label is lowered to fit 132 points: 12 bold capitals would take 172.8 at 20.
        EXPECT_LT(*pdf::font_size_from_da(a.getKey("/DA").getStringValue()), 20.0f);
    });
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot_vec(), before);
}

// A blank label counts as success yet adds no undo step, so the final checks on the stack and the
// bytes cover it together with the refusals.
TEST_F(StampDocument, PlacingFailuresChangeNothing) {
    Document doc = open(test::PdfBuilder().page(400, 400));
    const pdf::Bytes before = *doc.snapshot_vec();
    ASSERT_TRUE(inserts::add_stamp(doc, 0, {100, 100, 200, 140}, " \t ", kRed, 20));  // blank: nothing at all
    const struct {
        std::size_t page;
        pdf::Rect box;
        const char* message;
    } cases[] = {
        {0, {100, 100, 103.99f, 200}, "La zone du tampon est trop petite."},
        {0, {100, 100, 200, 96}, "La zone du tampon est trop petite."},
        {1, {100, 100, 200, 140}, "Page 2 inexistante"},
        {0, {NAN, 100, 200, 140}, "Valeur numérique invalide."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto done = inserts::add_stamp(doc, c.page, c.box, "OK", kRed, 20);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message(), c.message);
    }
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(*doc.snapshot_vec(), before);
}

TEST_F(StampDocument, OnATurnedPageItStandsUprightInTheDraggedBox) {
    Document doc = open(test::PdfBuilder().page(400, 600).rotate(90));
    // Page space: the box the user dragged, 36 wide and 120 high, is 120 wide on screen.
    ASSERT_TRUE(inserts::add_stamp(doc, 0, {100, 100, 136, 220}, "OK", kRed, 20));
    with_stamp(doc, 0, [](QPDF&, QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/ZXRot").unparse(), "90");  // a quarter turn back against the page's
        // /ZXBase holds the box before turning, 120 × 36. Turned by 90 degrees it covers 36 × 120,
        // which is the dragged box again, so /Rect must keep its left at 100 and its top at 220.
        const pdf::Rect base = *pdf::rect_from_array(a.getKey("/ZXBase"));
        EXPECT_NEAR(base.right - base.left, 120, 1e-3);
        EXPECT_NEAR(base.top - base.bottom, 36, 1e-3);
        const pdf::Rect rect = *pdf::rect_from_array(a.getKey("/Rect"));
        EXPECT_NEAR(rect.left, 100, 1e-3);
        EXPECT_NEAR(rect.top, 220, 1e-3);
    });
}

// Two partial edits in a row: the second sets nothing but the text, so the place and colour given
// by the first must be read back from the annotation itself.
TEST_F(StampDocument, RebuildKeepsItsPlaceAndReadsItsValuesBack) {
    Document doc = with_ok_stamp();
    QPDFObjGen id;
    with_stamp(doc, 1, [&](QPDF&, QPDFObjectHandle a) {
        // Remembered to show that a rebuild replaces the content under the same object number,
        // which keeps references to the stamp valid.
        id = a.getObjGen();
        EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 100 100 164.8 136 ]");
    });
    pdf::AnnotationEdit edit;
    // Moved by (100, 100) with the size kept at 64.8 × 36, so the font size has no reason to
    // change.
    edit.rect = pdf::Rect{200, 200, 264.8f, 236};
    edit.color = pdf::Rgb{0, 128, 0};
    ASSERT_TRUE(annotations::update_stamp(doc, 0, 1, edit));
    pdf::AnnotationEdit relabel;
    relabel.contents = "PAYÉ";
    ASSERT_TRUE(annotations::update_stamp(doc, 0, 1, relabel));
    // One step for placing and one for each of the two updates.
    EXPECT_EQ(doc.undo_stack().size(), 3u);
    with_stamp(doc, 1, [&](QPDF& q, QPDFObjectHandle a) {
        EXPECT_EQ(a.getObjGen(), id);
        EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 200 200 264.8 236 ]");
        // A PDF text string need not be stored as UTF-8, so the accented label is decoded before
        // it is compared.
        EXPECT_EQ(pdf::decode_text_string(a.getKey("/Contents").getStringValue()), "PAYÉ");
        // The green 128 is written as 128 / 255 = 0.502.
        EXPECT_EQ(a.getKey("/DA").getStringValue(), "/Helv 20.0 Tf 0.000 0.502 0.000 rg");
        EXPECT_EQ(a.getKey("/CA").unparse(), "0.96");
        int forms = 0;
        for (QPDFObjectHandle object : q.getAllObjects()) {
            // The stream test comes first because only a stream has the dictionary asked for next.
            // A match adds 1 to the count.
            forms += object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form");
        }
        EXPECT_EQ(forms, 1);  // the old appearances are not written any more
    });
}

TEST_F(StampDocument, OpacityIsKeptWhenItIsAnOpacity) {
    const struct {
        const char* ca;
        const char* kept;
    } cases[] = {{"0", "0"}, {"0.3", "0.3"}, {"1", "1"}, {"1.5", "0.96"}, {"-1", "0.96"}, {"(x)", "0.96"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ca);
        Document doc = open(test::PdfBuilder().page(400, 400).annotation(
            std::string("<< /Type /Annot /Subtype /FreeText /NM (vivedad-stamp) /Rect [10 10 110 50] /CA ") + c.ca +
            " /Contents (OK) /DA (/Helv 20.0 Tf 0 0 1 rg) /C [0 0 1] /T (Auteur) >>"));
        // A plain move by (10, 10) with the size unchanged is enough to make the stamp be rebuilt.
        ASSERT_TRUE(objects::move_annotation(doc, 0, 0, pdf::Rect{20, 20, 120, 60}, std::nullopt, std::nullopt));
        with_stamp(doc, 0, [&](QPDF&, QPDFObjectHandle a) {
            EXPECT_EQ(a.getKey("/CA").unparse(), c.kept);
            EXPECT_FALSE(a.hasKey("/T"));  // a rebuilt stamp holds only what the builder writes
            EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 20 20 120 60 ]");
        });
    }
}

// The general style, turn and move operations must recognise a stamp and rebuild it, carrying over
// each value that the operation does not set.
TEST_F(StampDocument, AnnotationOperationsRebuildStamps) {
    Document doc = with_ok_stamp();
    ASSERT_TRUE(annotations::set_annotation_style(doc, 0, 1, 3.0f, std::nullopt));  // a stroke width means nothing
    // The call succeeds but records nothing: the only step is still the placing.
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    ASSERT_TRUE(annotations::set_annotation_style(doc, 0, 1, std::nullopt, 0.5f));
    ASSERT_TRUE(objects::rotate_annotation(doc, 0, 1, 30));
    // Angles are absolute and wrap at 360: 390 - 360 = 30, the angle already set. Were turns added
    // up, the result would be 60.
    ASSERT_TRUE(objects::rotate_annotation(doc, 0, 1, 390));
    with_stamp(doc, 1, [](QPDF&, QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/CA").unparse(), "0.5");
        EXPECT_EQ(a.getKey("/ZXRot").unparse(), "30");
        // The box before turning is stored apart from /Rect, so turning again starts from it and
        // not from the larger outline of the turned stamp.
        EXPECT_EQ(a.getKey("/ZXBase").unparse(), "[ 100 100 164.8 136 ]");
        // A rotation by 30 degrees with no translation: cos 30 = 0.866 and sin 30 = 0.5, laid out
        // as cos, sin, -sin, cos.
        EXPECT_EQ(a.getKey("/AP").getKey("/N").getDict().getKey("/Matrix").unparse(),
                  "[ 0.8660254 0.5 -0.5 0.8660254 0 0 ]");
    });
    // Enlarging the box never grows the text back above the size last used.
    ASSERT_TRUE(objects::rotate_annotation(doc, 0, 1, 0));
    // A box 10 points wide forces the label far below size 20, and that smaller size is what /DA
    // then holds. The next move widens the box to 300 points, but starts from the stored size.
    ASSERT_TRUE(objects::move_annotation(doc, 0, 1, pdf::Rect{100, 100, 110, 136}, std::nullopt, std::nullopt));
    ASSERT_TRUE(objects::move_annotation(doc, 0, 1, pdf::Rect{100, 100, 400, 136}, std::nullopt, std::nullopt));
    with_stamp(doc, 1, [](QPDF&, QPDFObjectHandle a) {
        EXPECT_LT(*pdf::font_size_from_da(a.getKey("/DA").getStringValue()), 5.0f);
    });
}

// A stamp without /Rect cannot be rebuilt, having no place to keep. Each refusal must leave the
// undo stack empty and the bytes identical.
TEST_F(StampDocument, RebuildFailuresChangeNothing) {
    Document doc = open(test::PdfBuilder()
                            .page(400, 400)
                            .annotation("<< /Type /Annot /Subtype /FreeText /NM (vivedad-stamp) /Contents (OK) >>"));
    const pdf::Bytes before = *doc.snapshot_vec();
    const struct {
        std::size_t page;
        std::size_t index;
        const char* message;
    } cases[] = {{0, 0, "Tampon sans rectangle."}, {0, 5, "Annotation introuvable."}, {3, 0, "Page 4 inexistante"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        pdf::AnnotationEdit edit;
        edit.contents = "NON";
        auto done = annotations::update_stamp(doc, c.page, c.index, edit);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message(), c.message);
    }
    pdf::AnnotationEdit unreadable;
    unreadable.opacity = NAN;
    EXPECT_FALSE(annotations::update_stamp(doc, 0, 0, unreadable));
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(*doc.snapshot_vec(), before);
}

TEST_F(StampDocument, LabelIsDrawnByBothReaders) {
    Document doc = open(test::PdfBuilder().page(400, 400));
    ASSERT_TRUE(inserts::add_stamp(doc, 0, {100, 100, 300, 160}, "REFUSÉ", {0, 0, 0}, 30));
    // Samples the stamp's box once per point, 200 × 60 = 12000 places, and counts those close to
    // black. The tolerance of 60 lets in the softened edges of letters.
    const auto dark = [](const test::PageImage& image) {
        int count = 0;
        for (float x = 100; x < 300; ++x) {
            for (float y = 100; y < 160; ++y) count += test::near(image.at(x, y), {0, 0, 0}, 60);
        }
        return count;
    };
    EXPECT_GT(dark(test::engine_render(doc)), 300);
    // The second renderer is given the document's current bytes: the first star opens the result,
    // the second reaches the bytes it points to.
    auto poppler = test::poppler_render(dir, **doc.snapshot());
    ASSERT_TRUE(poppler);
    EXPECT_GT(dark(*poppler), 300);
}

}  // namespace
