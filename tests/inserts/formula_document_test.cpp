// Formula annotations placed and rebuilt in real documents, checked by reading the saved bytes
// back with the object model (values, not key order).
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/markup_operations.h"
#include "annotations/rotation.h"
#include "inserts/formula_annotation.h"
#include "inserts/formula_document.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

using formula::FormulaRequest;

// Each test builds a page, opens it with open(), runs an insert, edit or update, and checks the
// result through with_annots. The exception is the edit test, which also saves and checks the file
// on disk. GoogleTest makes a new fixture, hence a new temporary folder, for each test.
class FormulaDocument : public testing::Test {
protected:
    test::TempDir dir;

    Document open(const test::PdfBuilder& builder) { return test::open_document(dir, builder.bytes()); }

    // Runs `read` on page 1's /Annots of the document's current bytes.
    void with_annots(const Document& doc, const std::function<void(QPDF&, QPDFObjectHandle)>& read) {
        // The callback reports success whatever `read` found, so `done` tells only whether the
        // model could be read. Failed checks inside `read` are recorded by GoogleTest itself.
        auto done = pdf::read_object_model(doc, [&](QPDF& q) -> pdf::Status {
            read(q, QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle().getKey("/Annots"));
            return {};
        });
        // An ASSERT returns from the function it stands in, here with_annots, and the calling test
        // goes on after it. The same holds for an ASSERT inside a `read` lambda: it ends that
        // lambda alone.
        ASSERT_TRUE(done);
    }

    // Integers and reals are both taken, since a writer may store 300 or 300.0. An empty array
    // gives an empty vector, so check the size before indexing.
    static std::vector<float> numbers(QPDFObjectHandle array) {
        std::vector<float> out;
        for (int i = 0; i < array.getArrayNItems(); ++i) {
            out.push_back(static_cast<float>(array.getArrayItem(i).getNumericValue()));
        }
        return out;
    }

    // Counts form XObjects over the whole file, not one page, and includes those nothing refers to
    // any more. An appearance left behind by an edit therefore raises the count.
    static int form_count(QPDF& q) {
        int forms = 0;
        for (QPDFObjectHandle object : q.getAllObjects()) {
            if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form")) ++forms;
        }
        return forms;
    }
};

// The source has two leading spaces, one trailing space and a non-ASCII letter, so trimming or a
// lossy encoding would show when it is read back.
TEST_F(FormulaDocument, InsertedFormulaIsCentredAndCarriesItsSourceUntrimmed) {
    Document doc = open(test::PdfBuilder().page(595, 842));
    const std::string latex = "  x^2 + \\text{é} ";
    // The same request is typeset on its own to learn the expected width: the annotation must be
    // as wide as the formula's PDF, unscaled.
    auto typeset = formula::compile_to_pdf({latex, 18, {200, 0, 0}});
    ASSERT_TRUE(typeset) << typeset.error();
    ASSERT_TRUE(inserts::insert_formula(doc, 0, 300, 400, {latex, 18, {200, 0, 0}}));
    // The whole insertion is a single undo step.
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    with_annots(doc, [&](QPDF&, QPDFObjectHandle annots) {
        ASSERT_EQ(annots.getArrayNItems(), 1);
        QPDFObjectHandle a = annots.getArrayItem(0);
        EXPECT_TRUE(a.getKey("/Subtype").isNameAndEquals("/Stamp"));
        EXPECT_EQ(a.getKey("/NM").getStringValue(), "vivedad-formula");
        const auto rect = numbers(a.getKey("/Rect"));
        ASSERT_EQ(rect.size(), 4u);
        // The point given to insert_formula is the centre of the rectangle, not a corner, hence
        // the midpoints of left and right, then bottom and top.
        EXPECT_NEAR((rect[0] + rect[2]) / 2, 300, 0.01);
        EXPECT_NEAR((rect[1] + rect[3]) / 2, 400, 0.01);
        EXPECT_NEAR(rect[2] - rect[0], typeset->width, 0.01);
        // Non-ASCII: UTF-16BE with its byte-order mark, in both keys, spaces kept.
        EXPECT_EQ(a.getKey("/ZXLatex").getStringValue().substr(0, 2), "\xFE\xFF");
        EXPECT_EQ(a.getKey("/Contents").getStringValue(), a.getKey("/ZXLatex").getStringValue());
        auto read = formula::read_formula(a);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->first, latex);
        EXPECT_EQ(read->second, 18);
        // Colour channels go from 0–255 to 0–1 in /C: red 200 becomes about 0.784.
        EXPECT_NEAR(numbers(a.getKey("/C"))[0], 200 / 255.0, 1e-4);
        QPDFObjectHandle form = a.getKey("/AP").getKey("/N");
        ASSERT_TRUE(form.isStream());
        EXPECT_TRUE(form.getDict().getKey("/Resources").getKey("/Font").isDictionary());
    });
}

// A refused source must fail before the document is touched. The message is the reason given by
// the LaTeX check behind the prefix "LaTeX invalide : ".
TEST_F(FormulaDocument, TypesettingErrorLeavesNoUndoStep) {
    Document doc = open(test::PdfBuilder().page(595, 842));
    auto inserted = inserts::insert_formula(doc, 0, 100, 100, {"\\input{x}", 18, {}});
    ASSERT_FALSE(inserted);
    EXPECT_EQ(inserted.error().message(), "LaTeX invalide : commande non autorisée : \\input");
    EXPECT_TRUE(doc.undo_stack().empty());
}

// The page's /Rotate of 90 is matched by an annotation rotation of 90, so the formula reads
// upright on the turned page.
TEST_F(FormulaDocument, OnARotatedPageTheFormulaIsTurnedBackUpright) {
    Document doc = open(test::PdfBuilder().page(595, 842).rotate(90));
    ASSERT_TRUE(inserts::insert_formula(doc, 0, 300, 400, {"x", 18, {}}));
    with_annots(doc, [&](QPDF&, QPDFObjectHandle annots) {
        EXPECT_EQ(pdf::annotation_rotation(annots.getArrayItem(0)), 90.0f);
    });
}

// A formula placed by a click keeps its whole rectangle on the page: moved in from the edges, typeset
// smaller when even the whole page is too narrow for it.
TEST_F(FormulaDocument, AFormulaPlacedNearAnEdgeStaysOnThePage) {
    struct Case {
        const char* what;
        test::PdfBuilder page;
        float x, y;
        FormulaRequest request;
        bool smaller;  // typeset at a smaller size
    };
    // At x = 590 on a page 595 wide, only 5 points remain to the right of the centre, so the
    // rectangle has to move left. In the last case the click is already the middle of the 200 ×
    // 100 page: moving cannot help and the size must drop.
    const Case cases[] = {
        {"right of the middle", test::PdfBuilder().page(595, 842), 590, 400, {"x^2 + y^2 = z^2", 18, {}}, false},
        {"turned page, top right corner", test::PdfBuilder().page(595, 842).rotate(90), 594, 841,
         {"\\frac{a}{b}", 24, {}}, false},
        {"wider than the page", test::PdfBuilder().page(200, 100), 100, 50,
         {"\\text{une formule bien plus large que la page}", 30, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = open(c.page);
        ASSERT_TRUE(inserts::insert_formula(doc, 0, c.x, c.y, c.request));
        // Limits are taken from the page's own origin and size, so the check does not assume a
        // page starting at 0, 0.
        const pdf::PageGeometry page = doc.page_size(0).value();
        with_annots(doc, [&](QPDF&, QPDFObjectHandle annots) {
            QPDFObjectHandle a = annots.getArrayItem(0);
            const auto rect = numbers(a.getKey("/Rect"));
            ASSERT_EQ(rect.size(), 4u);
            EXPECT_GE(rect[0], page.origin_x - 0.01);
            EXPECT_GE(rect[1], page.origin_y - 0.01);
            EXPECT_LE(rect[2], page.origin_x + page.width + 0.01);
            EXPECT_LE(rect[3], page.origin_y + page.height + 0.01);
            auto read = formula::read_formula(a);
            ASSERT_TRUE(read);
            // Shrinking must not go further than needed: on the page 200 wide, the formula still
            // has to be wider than 180.
            if (c.smaller) {
                EXPECT_LT(read->second, c.request.size);
                EXPECT_GT(rect[2] - rect[0], page.width * 0.9);  // as wide as the page allows
            } else {
                // A formula that fits once moved keeps the requested size exactly.
                EXPECT_EQ(read->second, c.request.size);
            }
        });
    }
}

// The formula sits between two notes, at index 1. An edit that removed it and appended a new one
// would leave it at index 2 and fail here.
TEST_F(FormulaDocument, EditKeepsIndexAndColourAndDropsTheOldAppearance) {
    Document doc = open(test::PdfBuilder().page(595, 842));
    ASSERT_TRUE(annotations::add_note(doc, 0, {10, 10, 28, 28}, "avant", {0, 0, 255}));
    ASSERT_TRUE(inserts::insert_formula(doc, 0, 300, 400, {"a", 18, {0, 128, 0}}));
    ASSERT_TRUE(annotations::add_note(doc, 0, {50, 50, 68, 68}, "après", {0, 0, 255}));
    // No colour is passed, so the green of the first insertion has to be carried over from the
    // existing annotation.
    ASSERT_TRUE(inserts::edit_formula(doc, 0, 1, "\\frac{1}{2}", 36));
    ASSERT_TRUE(doc.save());
    const auto saved = pdf::read_whole_file(*doc.path());
    ASSERT_TRUE(saved);
    auto checked = pdf::read_pdf(*saved, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle().getKey("/Annots");
        EXPECT_EQ(annots.getArrayNItems(), 3);
        QPDFObjectHandle a = annots.getArrayItem(1);
        auto read = formula::read_formula(a);
        EXPECT_TRUE(read);
        // ASSERT cannot be used in this lambda because it returns a pdf::Status, hence EXPECT
        // followed by a test before `read` is dereferenced.
        if (read) EXPECT_EQ(read->first, "\\frac{1}{2}");
        EXPECT_NEAR(numbers(a.getKey("/C"))[1], 128 / 255.0, 1e-3);
        // The formula's and the two notes' icons: the first appearance went with its resources.
        EXPECT_EQ(form_count(q), 3);
        return {};
    });
    ASSERT_TRUE(checked);
}

// The new size is 18 times the ratio of the new width to the old, held between 4 and 400: twice
// the width gives 36, zero width would give 0 and stops at 4, a hundredfold width would give 1800
// and stops at 400. Angles are brought back into one turn, so 540 and -180 both become 180, and
// 0.04 becomes 0.
TEST_F(FormulaDocument, ResizeScalesTheSizeWithinItsLimitsAndRotationIsNormalised) {
    struct Case {
        formula::FormulaChanges change;
        float size;
        float angle;
    };
    // Base width of "x" at 18 points is measured from the first insertion.
    Document probe = open(test::PdfBuilder().page(595, 842));
    ASSERT_TRUE(inserts::insert_formula(probe, 0, 300, 400, {"x", 18, {}}));
    float width = 0;
    with_annots(probe, [&](QPDF&, QPDFObjectHandle annots) {
        const auto rect = numbers(annots.getArrayItem(0).getKey("/Rect"));
        width = rect[2] - rect[0];
    });
    const Case cases[] = {
        {{.outer = pdf::Rect{300, 400, 300 + 2 * width, 430}}, 36, 0},
        {{.outer = pdf::Rect{300, 400, 300, 430}}, 4, 0},
        {{.outer = pdf::Rect{0, 0, 100 * width, 430}}, 400, 0},
        {{.angle = 540}, 18, 180},
        {{.angle = -180}, 18, 180},
        {{.angle = 0.04f}, 18, 0},
    };
    // Each case starts from a new insertion at size 18, so that one change does not build on the
    // one before.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Document doc = open(test::PdfBuilder().page(595, 842));
        ASSERT_TRUE(inserts::insert_formula(doc, 0, 300, 400, {"x", 18, {}}));
        ASSERT_TRUE(inserts::update_formula(doc, 0, 0, cases[i].change));
        with_annots(doc, [&](QPDF&, QPDFObjectHandle annots) {
            QPDFObjectHandle a = annots.getArrayItem(0);
            // The size is derived from measured widths and needs a tolerance; the angle on the
            // next line is compared exactly.
            EXPECT_NEAR(formula::read_formula(a)->second, cases[i].size, 0.05);
            EXPECT_EQ(pdf::annotation_rotation(a), cases[i].angle);
        });
    }
}

// Index 0 holds a note and index 5 is past the only annotation: two different errors, and the undo
// stack keeps just the step that added the note.
TEST_F(FormulaDocument, EditRefusesWhatIsNotAFormula) {
    Document doc = open(test::PdfBuilder().page(595, 842));
    ASSERT_TRUE(annotations::add_note(doc, 0, {10, 10, 28, 28}, "note", {0, 0, 255}));
    auto edited = inserts::edit_formula(doc, 0, 0, "x", 18);
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().message(), "Ce n'est pas une formule.");
    auto missing = inserts::edit_formula(doc, 0, 5, "x", 18);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Annotation introuvable.");
    EXPECT_EQ(doc.undo_stack().size(), 1u);
}

}  // namespace
