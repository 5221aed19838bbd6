/*
 * Checks edits to annotations that already exist: moving, resizing, turning, recolouring and
 * restyling, for shapes the program draws itself and for annotations that come from other
 * producers. A test builds a small PDF, opens it as a Document, applies an edit by page and
 * annotation index, then reads the dictionary back from the document's current bytes, so the
 * expectations concern what would be saved. Snapshots and undo stack sizes taken beforehand show
 * that a change is one undo step, and that a refused or empty change adds none. Two tests also
 * render the page, because correct keys alone do not prove that the drawing followed them.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "objects/annotation_moves.h"
#include "annotation_test_support.h"
#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_edits.h"
#include "annotations/annotation_types.h"
#include "annotations/rotation.h"
#include "annotations/shape_operations.h"
#include "annotations/shapes.h"
#include "support/page_pixels.h"

namespace {

constexpr pdf::Rgb kBlue{37, 99, 235};
constexpr const char* kHighlight =
    "<< /Type /Annot /Subtype /Highlight /Rect [100 700 200 720] /QuadPoints [100 720 200 720 100 700 200 700] "
    "/C [1 1 0] >>";
constexpr const char* kFormula =
    "<< /Type /Annot /Subtype /Stamp /Rect [10 10 60 40] /NM (vivedad-formula) /ZXLatex (x^2) /ZXSize 18 >>";

// The framework builds a new fixture object for each test, so no document or temporary directory
// is shared between tests.
class AnnotationEdits : public testing::Test {
protected:
    Document open(const test::PdfBuilder& builder) { return test::open_document(dir_, builder.bytes()); }
    // A page with one program-made rectangle (100, 100, 200, 150) at index 0.
    Document with_rectangle() {
        Document doc = open(test::PdfBuilder().page(400, 400));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this helper
        // returns a Document. Tests that count undo steps read the stack size after this call, so
        // that adding the rectangle is not counted as part of the edit.
        EXPECT_TRUE(annotations::add_box_shape(doc, 0, false, {100, 100, 200, 150}, kBlue, 2, 1));
        return doc;
    }
    test::TempDir dir_;
};

// Builds the combined change that objects::update_annotation takes. An empty optional means that
// the property is left alone, not that it is cleared. The index is fixed at 0, so a test that aims
// at another annotation must overwrite it afterwards, and the text part stays unset unless the
// caller fills it.
pdf::AnnotationUpdate update_of(std::optional<float> width, std::optional<float> opacity,
                                std::optional<pdf::Rgb> color = std::nullopt,
                                std::optional<std::string> contents = std::nullopt) {
    pdf::AnnotationUpdate update;
    update.width = width;
    update.opacity = opacity;
    update.color = color;
    update.contents = std::move(contents);
    update.index = 0;
    return update;
}

// A key that does not hold a readable rectangle gives the zero rectangle. The rotation test relies
// on this: there, a zero result for /ZXBase stands for a missing key.
pdf::Rect rect_of(QPDFObjectHandle annotation, const char* key = "/Rect") {
    return pdf::rect_from_array(annotation.getKey(key)).value_or(pdf::Rect{});
}

TEST_F(AnnotationEdits, MovingAShapeRebuildsItInPlace) {
    Document doc = with_rectangle();
    int object = 0;
    // The object number is kept so that the test can tell a rebuilt dictionary in the same object
    // from a new object put in its place, which would break references held elsewhere in the file.
    test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) { object = a.getObjectID(); });
    auto before = *doc.snapshot_vec();
    const auto steps = doc.undo_stack().size();

    // The rectangle is given as left, bottom, right, top with bottom 150 above top 100. The edit
    // must put the sides in order, which is why 110, 100, 210, 150 is expected below.
    ASSERT_TRUE(objects::move_annotation(doc, 0, 0, pdf::Rect{110, 150, 210, 100}, std::nullopt, std::nullopt));
    EXPECT_EQ(doc.undo_stack().size(), steps + 1);
    test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) {
        EXPECT_EQ(a.getObjectID(), object);
        EXPECT_EQ(rect_of(a), (pdf::Rect{110, 100, 210, 150}));
        // The appearance has its own origin: its box is the size of the rectangle, 210 - 110 = 100
        // by 150 - 100 = 50, and does not repeat the page position.
        EXPECT_EQ(a.getKey("/AP").getKey("/N").getDict().getKey("/BBox").unparse(), "[ 0 0 100 50 ]");
        // The 0 to 255 channels of kBlue divided by 255: 37 gives 0.145, 99 gives 0.388 and 235
        // gives 0.922.
        EXPECT_EQ(a.getKey("/C").unparse(), "[ 0.14509805 0.3882353 0.92156863 ]");
    });
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot_vec(), before);
}

TEST_F(AnnotationEdits, ARebuiltShapeKeepsWhatTiesItToItsAuthorAndPage) {
    Document doc = with_rectangle();
    // Adds keys that a shape builder has no reason to write, straight into the dictionary.
    // Restyling the shape rebuilds its dictionary, so these survive only if the rebuild copies
    // them over by name.
    ASSERT_TRUE(pdf::edit_object_model(doc, [](QPDF& q) -> pdf::Status {
        QPDFObjectHandle page = QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle();
        QPDFObjectHandle a = page.getKey("/Annots").getArrayItem(0);
        a.replaceKey("/T", QPDFObjectHandle::newString("Ana"));
        a.replaceKey("/P", page);
        // In PDF the flag value 6 is 2 + 4, hidden and print. The check at the end asks only that
        // /F is present, not that it kept this value.
        a.replaceKey("/F", QPDFObjectHandle::newInteger(6));
        a.replaceKey("/CreationDate", QPDFObjectHandle::newString("D:20240101000000Z"));
        a.replaceKey("/OC", q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Calque) >>")));
        a.replaceKey("/StructParent", QPDFObjectHandle::newInteger(3));
        // The pop-up is only linked from the shape and is not listed in the page's /Annots, so
        // index 0 still means the rectangle.
        a.replaceKey("/Popup", q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Popup >>")));
        a.replaceKey("/ZXStale", QPDFObjectHandle::newInteger(1));
        return {};
    }));
    pdf::AnnotationEdit edit;
    // Opacity alone is set. A single changed property is enough to trigger the full rebuild that
    // the checks below depend on.
    edit.opacity = 0.5f;
    ASSERT_TRUE(annotations::update_shape_annotation(doc, 0, 0, edit));
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/T").getUTF8Value(), "Ana");
        EXPECT_TRUE(a.getKey("/P").isPageObject());
        EXPECT_EQ(a.getKey("/CreationDate").getUTF8Value(), "D:20240101000000Z");
        EXPECT_EQ(a.getKey("/OC").getKey("/Name").getUTF8Value(), "Calque");
        EXPECT_EQ(a.getKey("/StructParent").getIntValue(), 3);
        EXPECT_EQ(a.getKey("/Popup").getKey("/Subtype").getName(), "/Popup");
        EXPECT_FALSE(a.hasKey("/ZXStale"));  // what the builder does not know is not carried over
        EXPECT_TRUE(a.hasKey("/F"));
    });
}

TEST_F(AnnotationEdits, ResizingAnArrowKeepsItsMargin) {
    // The margin must be taken off the new rectangle before the points are scaled; scaling the
    // points with the outer rectangle would shift them a little at each resize.
    Document doc = open(test::PdfBuilder().page(400, 400));
    // Width 2: the annotation rectangle is 2 points wider than the points on every side.
    ASSERT_TRUE(annotations::add_shape(doc, 0, shapes::Line{{102, 102}, {200, 150}, false}, kBlue, 2, 1));
    // The old rectangle is 100, 100, 202, 152 and only its right side moves, to 300. The end point
    // therefore goes to 300 - 2 = 298, while the start stays at 102 and both heights are
    // unchanged.
    ASSERT_TRUE(objects::move_annotation(doc, 0, 0, pdf::Rect{100, 100, 300, 152}, std::nullopt, std::nullopt));
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) {
        auto shape = shapes::read_shape_annotation(a);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->geometry, (shapes::ShapeGeometry{shapes::Line{{102, 102}, {298, 150}, false}}));
    });
}

TEST_F(AnnotationEdits, RotatingIsAbsoluteAndZeroRemovesTheKeys) {
    Document doc = with_rectangle();
    // An empty stored value means that the angle counts as no rotation. 370 is reduced to 10, -30
    // keeps its sign and does not become 330, and 359.97 lies 0.03 from a full turn, close enough
    // to count as zero, as does 0.04.
    const struct {
        float angle;
        std::optional<float> stored;
    } cases[] = {{30, 30}, {370, 10}, {-30, -30}, {359.97f, std::nullopt}, {45, 45}, {0.04f, std::nullopt}};
    // The cases run one after another on the same document, which is what proves that angles are
    // absolute: 370 after 30 must store 10, where a relative rotation would store 40.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        ASSERT_TRUE(objects::rotate_annotation(doc, 0, 0, c.angle));
        test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) {
            // /ZXBase holds the unturned rectangle and must stay the same through successive
            // rotations. If each turn started from the enlarged /Rect instead, the shape would
            // grow every time.
            const pdf::Rect want_base = c.stored ? pdf::Rect{100, 100, 200, 150} : pdf::Rect{};
            EXPECT_EQ(rect_of(a, "/ZXBase"), want_base);
            if (c.stored) {
                EXPECT_FLOAT_EQ(a.getKey("/ZXRot").getNumericValue(), *c.stored);
                EXPECT_TRUE(a.getKey("/AP").getKey("/N").getDict().hasKey("/Matrix"));
            } else {
                EXPECT_FALSE(a.hasKey("/ZXRot"));
                // Going back to zero must restore the unturned rectangle exactly, with nothing
                // left of the bounding box of the previous angle.
                EXPECT_EQ(rect_of(a), (pdf::Rect{100, 100, 200, 150}));
            }
        });
    }
}

TEST_F(AnnotationEdits, ATurnedShapeIsDrawnInsideItsRect) {
    Document doc = open(test::PdfBuilder().page(400, 400));
    ASSERT_TRUE(annotations::add_box_shape(doc, 0, false, {100, 150, 300, 250}, {220, 20, 20}, 4, 1));
    // A box of 200 by 100 turned by 30 degrees spans about 200 × 0.866 + 100 × 0.5 = 223 points
    // across, before any stroke margin, so an unturned drawing would miss both edges checked
    // below.
    ASSERT_TRUE(objects::rotate_annotation(doc, 0, 0, 30));
    pdf::Rect rect;
    test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) { rect = rect_of(a); });
    // The turned rectangle touches each side of its bounding box at one corner: the leftmost
    // stroke pixel lies within 2 pixels of /Rect's left edge, nothing outside it.
    const auto check = [&](const test::PageImage& image) {
        // The start values are impossible on purpose: if no pixel has the stroke colour, leftmost
        // stays at the image width and rightmost at -1, and both comparisons fail.
        int leftmost = image.width, rightmost = -1;
        for (int x = 0; x < image.width; ++x) {
            for (int y = 0; y < image.height; ++y) {
                // Samples the middle of each pixel. The wide colour tolerance also accepts stroke
                // pixels that are partly blended with the white page.
                if (!test::near(image.at(x + 0.5f, y + 0.5f), {220, 20, 20}, 90)) continue;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
        EXPECT_NEAR(leftmost, rect.left, 2);
        // Column x covers x to x + 1, so the right edge of the last stroke column is rightmost +
        // 1. Comparing columns with /Rect directly relies on renders of one pixel per point.
        EXPECT_NEAR(rightmost + 1, rect.right, 2);
    };
    check(test::engine_render(doc));
    // A second, independent renderer reads the same bytes, so the appearance matrix has to hold
    // for other viewers and not just for the program's own engine.
    auto poppler = test::poppler_render(dir_, **doc.snapshot());
    ASSERT_TRUE(poppler);
    check(*poppler);
}

TEST_F(AnnotationEdits, RestylingForeignAnnotations) {
    Document doc = open(test::PdfBuilder().page(400, 400)
                            .annotation("<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /AP << /N 0 0 R >> "
                                        "/BS << /S /D /D [3] /W 1 >> >>")
                            .annotation("<< /Type /Annot /Subtype /Line /Rect [10 10 50 50] /L [10 10 50 50] "
                                        "/AP << /N << >> >> >>"));
    // Width is held to 0 to 50 and opacity to 0.05 to 1: 80 becomes 50, -3 becomes 0, opacity 0
    // becomes 0.05 and 1.7 becomes 1. The whole /BS is replaced, so the dash entries of the square
    // go. The square loses its old appearance, while the line keeps its own.
    const struct {
        int index;
        std::optional<float> width, opacity;
        const char* want_bs;
        const char* want_ca;
        bool keeps_ap;
    } cases[] = {
        {0, 80, 0, "<< /W 50 >>", "0.05", false},
        {0, -3, 1.7f, "<< /W 0 >>", "1", false},
        {1, 2, 0.5f, "<< /W 2 >>", "0.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(annotations::set_annotation_style(doc, 0, c.index, c.width, c.opacity));
        test::with_annotation(doc, 0, c.index, [&](QPDFObjectHandle a) {
            EXPECT_EQ(a.getKey("/BS").unparse(), c.want_bs);
            EXPECT_EQ(a.getKey("/CA").unparse(), c.want_ca);
            EXPECT_EQ(a.hasKey("/AP"), c.keeps_ap);
        });
    }
}

TEST_F(AnnotationEdits, ChangesThatChangeNothingAddNoStep) {
    Document doc = open(test::PdfBuilder().page(400, 400).annotation(
        "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /CA 0.5 /BS << /W 2 >> /C [1 0 0] /Contents (A) >>")
        .annotation(kFormula));
    ASSERT_TRUE(annotations::set_annotation_style(doc, 0, 0, 2, 0.5f));
    // Equality is judged after normalising: the swapped corners describe the same rectangle, and
    // 255, 0, 0 is the stored 1 0 0. Comparing raw arguments would record an empty step here.
    ASSERT_TRUE(objects::move_annotation(doc, 0, 0, pdf::Rect{50, 50, 10, 10}, pdf::Rgb{255, 0, 0}, "A"));
    ASSERT_TRUE(annotations::set_annotation_style(doc, 0, 0, std::nullopt, std::nullopt));
    ASSERT_TRUE(objects::move_annotation(doc, 0, 0, std::nullopt, std::nullopt, std::nullopt));
    // A formula keeps its own look.
    ASSERT_TRUE(annotations::set_annotation_style(doc, 0, 1, 5, 0.2f));
    auto formula = update_of(5, 0.2f);
    formula.index = 1;
    ASSERT_TRUE(objects::update_annotation(doc, formula));
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(doc.modified());
}

TEST_F(AnnotationEdits, MovingAForeignHighlightMovesWhatItDraws) {
    Document doc = open(test::PdfBuilder().page(400, 800).annotation(kHighlight));
    // The engine draws the highlight once, which gives it an appearance of its own.
    (void)test::engine_render(doc);
    // From 100, 700 to 200, 480 is a shift of +100 and -220 at the same size. The quad points must
    // take the same shift, 720 to 500 and 700 to 480, since they and not /Rect say where a
    // highlight lies.
    ASSERT_TRUE(objects::move_annotation(doc, 0, 0, pdf::Rect{300, 500, 200, 480}, std::nullopt, std::nullopt));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) {
        EXPECT_EQ(rect_of(a), (pdf::Rect{200, 480, 300, 500}));
        EXPECT_EQ(test::numbers(a.getKey("/QuadPoints")), (std::vector<double>{200, 500, 300, 500, 200, 480, 300, 480}));
        EXPECT_TRUE(a.getKey("/M").isString());
    });
    const test::PageImage image = test::engine_render(doc);
    const test::Pixel white{255, 255, 255};
    // The middle of the new place is coloured and the middle of the old one is white again, so the
    // appearance made by the first render did not stay behind.
    EXPECT_FALSE(test::near(image.at(250, 490), white, 10));
    EXPECT_TRUE(test::near(image.at(150, 710), white, 10));
}

// A note is neither: its icon is drawn again by the program, in the new colour.
TEST_F(AnnotationEdits, RecolouringDropsTheAppearanceOfRedrawnKindsOnly) {
    Document doc = open(test::PdfBuilder().page(400, 400)
                            .annotation("<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] /AP << /N << >> >> >>")
                            .annotation("<< /Type /Annot /Subtype /FreeText /Rect [50 50 90 90] /DA (/Helv 9 Tf) "
                                        "/AP << /N << >> >> >>")
                            .annotation("<< /Type /Annot /Subtype /Text /Rect [100 100 120 120] /AP << /N << >> >> >>"));
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(objects::move_annotation(doc, 0, index, std::nullopt, pdf::Rgb{255, 0, 0}, std::nullopt));
        test::with_annotation(doc, 0, index, [&](QPDFObjectHandle a) {
            EXPECT_EQ(a.getKey("/C").unparse(), "[ 1 0 0 ]");
            // The square drops its appearance, the free text keeps the one it had, and the note
            // ends up with a new one.
            EXPECT_EQ(a.hasKey("/AP"), index != 0);
            if (index == 2) {
                // The fixture's /N is an empty dictionary, so finding a stream here proves that
                // the icon was redrawn; its box matches the 20 by 20 rectangle.
                ASSERT_TRUE(a.getKey("/AP").getKey("/N").isStream());
                EXPECT_EQ(test::numbers(a.getKey("/AP").getKey("/N").getDict().getKey("/BBox")),
                          (std::vector<double>{0, 0, 20, 20}));
            }
        });
    }
}

TEST_F(AnnotationEdits, FailuresChangeNothing) {
    // Ordered comparisons with NaN are false, so a plain range check can let it through. Three of
    // the cases below expect it to be refused outright.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Document doc = open(test::PdfBuilder().page(400, 800).annotation(kHighlight));
    // Index 0 is now the highlight and index 1 a shape made by the program, so the cases can aim
    // at either kind. The snapshot and the step count are taken after this addition.
    ASSERT_TRUE(annotations::add_box_shape(doc, 0, false, {10, 10, 60, 60}, kBlue, 2, 1));
    auto before = *doc.snapshot_vec();
    const auto steps = doc.undo_stack().size();
    const struct {
        const char* name;
        std::function<pdf::Status(Document&)> call;
        std::string message;
    } cases[] = {
        {"rotating a highlight", [](Document& d) { return objects::rotate_annotation(d, 0, 0, 30); },
         "Seules les formes, zones de texte, tampons et formules peuvent être tournés."},
        {"page 8", [](Document& d) { return objects::move_annotation(d, 7, 0, pdf::Rect{0, 0, 9, 9}, std::nullopt, std::nullopt); },
         "Page 8 inexistante"},
        {"no annotation", [](Document& d) { return annotations::set_annotation_style(d, 0, 9, 2, std::nullopt); },
         "Annotation introuvable."},
        {"NaN rectangle of a shape", [=](Document& d) {
             return objects::move_annotation(d, 0, 1, pdf::Rect{0, 0, kNaN, 9}, std::nullopt, std::nullopt);
         }, "Forme illisible."},
        {"NaN angle", [=](Document& d) { return objects::rotate_annotation(d, 0, 1, kNaN); }, "Valeur numérique invalide."},
        {"NaN width", [=](Document& d) { return annotations::set_annotation_style(d, 0, 0, kNaN, std::nullopt); },
         "Valeur numérique invalide."},
        {"a highlight is not a shape", [](Document& d) {
             pdf::AnnotationEdit edit;
             edit.width = 3;
             return annotations::update_shape_annotation(d, 0, 0, edit);
         },
         "Forme illisible."},
    };
    // One document serves all the cases, and the comparison with the first snapshot runs after
    // each, so a case that altered something is reported under its own name. Page indices start at
    // 0 but messages count from 1, hence index 7 and page 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto done = c.call(doc);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message(), c.message);
        EXPECT_EQ(doc.undo_stack().size(), steps);
        EXPECT_EQ(*doc.snapshot_vec(), before);
    }
}

TEST_F(AnnotationEdits, APanelChangeIsOneUndoStep) {
    Document doc = open(test::PdfBuilder().page(400, 400).annotation(
        "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /Contents (avant) >>"));
    auto before = *doc.snapshot_vec();
    // Width, opacity, colour and contents travel in one update. Applied as separate edits they
    // would leave several steps, and one undo would bring back only part of the old state.
    ASSERT_TRUE(objects::update_annotation(doc, update_of(3, 0.5f, pdf::Rgb{0, 0, 255}, "après")));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/BS").unparse(), "<< /W 3 >>");
        EXPECT_EQ(a.getKey("/CA").getNumericValue(), 0.5);
        EXPECT_EQ(test::numbers(a.getKey("/C")), (std::vector<double>{0, 0, 1}));
        // The accented letter can be stored in more than one encoding, so the text is compared
        // after decoding and not as raw bytes.
        EXPECT_EQ(pdf::decode_text_string(a.getKey("/Contents").getStringValue()), "après");
    });
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot_vec(), before);
}

TEST_F(AnnotationEdits, AFailedPanelChangeKeepsHistoryAndSavedState) {
    Document doc = open(test::PdfBuilder().page(400, 400).annotation(
        "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] >>"));
    // One step done and undone: a redo step waits, and the saved state is the current one.
    ASSERT_TRUE(annotations::set_annotation_style(doc, 0, 0, 4, std::nullopt));
    ASSERT_TRUE(doc.undo());
    ASSERT_FALSE(doc.modified());
    auto before = *doc.snapshot_vec();
    const auto generation = doc.generation();

    // The width is valid for a square but the text part is not, so the update as a whole must fail
    // and no trace of width 2 may remain.
    auto change = update_of(2, std::nullopt);
    change.text = std::pair{2.0f, std::uint8_t{3}};
    auto failed = objects::update_annotation(doc, change);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "Ce n'est pas un texte libre.");
    EXPECT_EQ(*doc.snapshot_vec(), before);
    // Undoing the partial work must not look like an ordinary undo: no extra redo step appears and
    // the waiting one is not dropped.
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(doc.redo_stack().size(), 1u);
    EXPECT_FALSE(doc.modified());
    // The generation rises although the bytes are back as they were, so a higher generation does
    // not imply different content.
    EXPECT_GT(doc.generation(), generation);
    // The redo brings back width 4 from the earlier step, not the 2 of the failed update.
    ASSERT_TRUE(doc.redo());
    test::with_annotation(doc, 0, 0, [](QPDFObjectHandle a) { EXPECT_EQ(a.getKey("/BS").unparse(), "<< /W 4 >>"); });
}

}  // namespace
