/*
 * Checks shape annotations, that is rectangles, ellipses, lines, arrows and ink, from their
 * geometry to the file and back. The Shapes tests build in an empty QPDF or parse handwritten
 * dictionaries, and compare keys and drawing operators exactly, which ties the builder, the bounds
 * and the reader to one another. The ShapeDocument tests go through the document operations and
 * look at the three possible outcomes, added, nothing to add and refused, together with the undo
 * stack and the snapshot bytes. The last one renders a shape with two independent readers.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "annotation_test_support.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "annotations/shape_operations.h"
#include "annotations/shapes.h"
#include "support/page_pixels.h"

namespace {

constexpr pdf::Rgb kBlue{37, 99, 235};

std::string stream_text(QPDFObjectHandle stream) {
    auto data = stream.getStreamData(qpdf_dl_generalized);
    // The size is passed explicitly because the buffer is raw data with no terminating zero to
    // rely on.
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// Builds one shape in an empty document and hands its dictionary to `check`.
void with_built(const shapes::ShapeGeometry& geometry, float width, float opacity, const std::string& contents,
                const std::function<void(QPDFObjectHandle)>& check) {
    // The document lives only for this call, so `check` must not keep the handle it receives.
    QPDF q;
    q.emptyPDF();
    auto id = shapes::build_shape_annotation(q, geometry, kBlue, width, opacity, contents);
    // A failed build returns from here, so `check` runs only on an annotation that exists.
    ASSERT_TRUE(id) << id.error().full_message();
    check(q.getObject(*id));
}

TEST(Shapes, RectangleAppearanceIsExact) {
    with_built(shapes::Rectangle{{100, 200, 300, 300}}, 2, 1, "", [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/Subtype").getName(), "/Square");
        EXPECT_EQ(a.getKey("/Rect").unparse(), "[ 100 200 300 300 ]");
        EXPECT_EQ(a.getKey("/C").unparse(), "[ 0.14509805 0.3882353 0.92156863 ]");
        EXPECT_EQ(a.getKey("/BS").unparse(), "<< /W 2 >>");
        // The value 4 is the print flag of the PDF format: the shape appears on paper as well as
        // on screen.
        EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
        EXPECT_EQ(a.getKey("/CA").unparse(), "1");
        // The reader further down accepts a shape only with this name, so builder and reader must
        // agree on it.
        EXPECT_EQ(a.getKey("/NM").getStringValue(), "zovazir-ovida");
        // A rectangle is described by /Rect alone, so the point lists of the other kinds must be
        // absent, and an empty text leaves out /Contents.
        for (const char* absent : {"/Contents", "/P", "/M", "/T", "/Border", "/CreationDate", "/L", "/InkList"}) {
            EXPECT_FALSE(a.hasKey(absent)) << absent;
        }
        QPDFObjectHandle form = a.getKey("/AP").getKey("/N");
        ASSERT_TRUE(form.isStream());
        // The form's box starts at 0 0, so the content is drawn relative to the corner of /Rect
        // and needs no /Matrix.
        EXPECT_EQ(form.getDict().getKey("/BBox").unparse(), "[ 0 0 200 100 ]");
        EXPECT_FALSE(form.getDict().hasKey("/Matrix"));
        EXPECT_EQ(form.getDict().getKey("/Resources").unparse(),
                  "<< /ExtGState << /GS << /CA 1 /Type /ExtGState /ca 1 >> >> >>");
        // The path is inset by half the stroke width, 1 point on each side, so 200 by 100 becomes
        // 198 by 98 and the outer edge of the stroke stays within the box.
        EXPECT_EQ(stream_text(form),
                  "q\n/GS gs\n0.14509805 0.3882353 0.92156863 RG\n2 w\n1 J\n1 j\n1 1 198 98 re\nS\nQ");
    });
}

TEST(Shapes, EllipseAppearanceIsExact) {
    // The box is 102 by 52, which puts the centre at (51, 26) with radii of 50 and 25 once half
    // the stroke is taken off. The control points lie 0.5523 of a radius from the axis points: 26
    // + 13.807 = 39.807 and 51 + 27.614 = 78.614.
    with_built(shapes::Ellipse{{100, 100, 202, 152}}, 2, 0.5f, "Ovale", [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/Subtype").getName(), "/Circle");
        EXPECT_EQ(a.getKey("/CA").unparse(), "0.5");
        EXPECT_EQ(a.getKey("/Contents").getStringValue(), "Ovale");
        EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")),
                  "q\n/GS gs\n0.14509805 0.3882353 0.92156863 RG\n2 w\n1 J\n1 j\n"
                  "101 26 m\n101 39.80712 78.61424 51 51 51 c\n23.385761 51 1 39.80712 1 26 c\n"
                  "1 12.192881 23.385761 1 51 1 c\n78.61424 1 101 12.192881 101 26 c\nh\nS\nQ");
    });
}

TEST(Shapes, LinesAndInkCarryTheirPointsAndEnds) {
    with_built(shapes::Line{{10, 20}, {110, 20}, true}, 2, 1, "", [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/L").unparse(), "[ 10 20 110 20 ]");
        // Only the second end, the tip at (110, 20), carries the arrow.
        EXPECT_EQ(a.getKey("/LE").unparse(), "[ /None /OpenArrow ]");
        // The offsets follow from the bounds: the left edge is 10 − 2 = 8, so the shaft starts at
        // x = 2, and the barbs reach 7.753 below it, which gives its y.
        const std::string content = stream_text(a.getKey("/AP").getKey("/N"));
        // The shaft, then both barbs from the tip; coordinates relative to the rectangle's corner.
        EXPECT_EQ(content.substr(content.find("1 j\n") + 4, 22), "2 7.753107 m\n102 7.753");
        // The shaft and the two barbs are each stroked on their own, so S has to occur three
        // times.
        std::size_t strokes = 0;
        for (auto at = content.find("\nS"); at != std::string::npos; at = content.find("\nS", at + 1)) ++strokes;
        EXPECT_EQ(strokes, 3u);
    });
    // The points span 1 to 9 and 1 to 7, and a margin of 2 gives the /Rect below. The corner at −1
    // −1 shifts each drawn coordinate by 1, so 5 5 becomes 6 6. The empty stroke keeps its place
    // in /InkList but draws nothing, while the single point still gets a move and a stroke.
    with_built(shapes::Ink{{{{1, 1}}, {}, {{5, 5}, {9, 7}}}}, 2, 1, "", [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/InkList").unparse(), "[ [ 1 1 ] [ ] [ 5 5 9 7 ] ]");
        EXPECT_EQ(a.getKey("/Rect").unparse(), "[ -1 -1 11 9 ]");
        const std::string content = stream_text(a.getKey("/AP").getKey("/N"));
        EXPECT_EQ(content.substr(content.find("1 j\n") + 4), "2 2 m\nS\n6 6 m\n10 8 l\nS\nQ");
    });
}

TEST(Shapes, BoundsOfEveryKind) {
    // The barbs leave the tip at 0.5 radian from the shaft, 12 long on a shaft of 40 and 6 long on
    // one of 39.9. Their reach sideways is 12 × sin 0.5 = 5.7531, and the margin of 2 makes it
    // 7.7531. An arrow without length is taken to point right: 5 − 6 × cos 0.5 − 2 = −2.2655.
    const struct {
        const char* name;
        shapes::ShapeGeometry geometry;
        pdf::Rect want;
    } cases[] = {
        {"rectangle keeps its box", shapes::Rectangle{{100, 200, 300, 300}}, {100, 200, 300, 300}},
        {"line widened by 2", shapes::Line{{10, 10}, {50, 30}, false}, {8, 8, 52, 32}},
        {"arrow 39.9 has barbs of 6", shapes::Line{{0, 0}, {39.9f, 0}, true}, {-2, -4.876552f, 41.9f, 4.876552f}},
        {"arrow 40 has barbs of 12", shapes::Line{{0, 0}, {40, 0}, true}, {-2, -7.753104f, 42, 7.753104f}},
        {"zero-length arrow, barbs of 6 at 0", shapes::Line{{5, 5}, {5, 5}, true}, {-2.2654953f, 0.12344801f, 7, 9.876552f}},
        {"ink ignores NaN", shapes::Ink{{{{0, 0}, {std::nanf(""), 3}, {4, 2}}}}, {-2, -2, 6, 5}},
    };
    // NaN is skipped for each coordinate and not for the whole point: the ink point with a NaN x
    // still raises the top to 3 + 2 = 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pdf::Rect got = shapes::bounds(c.geometry, 2);
        EXPECT_NEAR(got.left, c.want.left, 1e-4);
        EXPECT_NEAR(got.bottom, c.want.bottom, 1e-4);
        EXPECT_NEAR(got.right, c.want.right, 1e-4);
        EXPECT_NEAR(got.top, c.want.top, 1e-4);
    }
}

TEST(Shapes, ReadsBackWhatWasBuiltAndRebuildsTheSame) {
    // The fractions used here are exact in binary, so the values can be compared for equality
    // after being written as decimals and read again.
    const shapes::ShapeGeometry geometries[] = {
        shapes::Rectangle{{100, 200, 300, 300}},
        shapes::Ellipse{{10, 10, 60.5f, 33}},
        shapes::Line{{10, 20}, {110, 70}, true},
        shapes::Line{{10, 20}, {110, 70}, false},
        shapes::Ink{{{{1, 1}, {2, 3.25f}}, {{7, 7}}}},
    };
    for (const auto& geometry : geometries) {
        SCOPED_TRACE(geometry.index());
        QPDF q;
        q.emptyPDF();
        auto first = shapes::build_shape_annotation(q, geometry, kBlue, 3.5f, 0.25f, "Schéma");
        ASSERT_TRUE(first);
        auto read = shapes::read_shape_annotation(q.getObject(*first));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->geometry, geometry);
        EXPECT_EQ(read->width, 3.5f);
        EXPECT_EQ(read->opacity, 0.25f);
        EXPECT_EQ(read->contents, "Schéma");
        EXPECT_EQ(read->rotation, 0);
        // The colour is passed in again, while the rest comes from what was read, so a value lost
        // in reading would show up as a difference between the two annotations.
        auto second = shapes::build_shape_annotation(q, read->geometry, kBlue, read->width, read->opacity, read->contents);
        ASSERT_TRUE(second);
        QPDFObjectHandle a = q.getObject(*first), b = q.getObject(*second);
        for (const char* key : {"/Rect", "/L", "/LE", "/InkList", "/BS", "/CA", "/Contents"}) {
            EXPECT_EQ(a.getKey(key).unparse(), b.getKey(key).unparse()) << key;
        }
        EXPECT_EQ(stream_text(a.getKey("/AP").getKey("/N")), stream_text(b.getKey("/AP").getKey("/N")));
    }
}

TEST(Shapes, ReadingRefusesWhatIsNotAProgramShape) {
    // A shape is refused when its subtype is unknown, its points are too few or not numbers, or
    // its name is missing or different. A name written in hexadecimal is accepted like one in
    // parentheses, and an incomplete last pair in an ink stroke does not make the shape
    // unreadable.
    const struct {
        const char* dictionary;
        bool readable;
    } cases[] = {
        {"<< /NM (zovazir-ovida) /Subtype /Polygon /Rect [0 0 5 5] >>", false},
        {"<< /NM (zovazir-ovida) /Subtype /Line /L [1 2 3] >>", false},
        {"<< /NM (zovazir-ovida) /Subtype /Ink /InkList [[1 2 /A]] >>", false},
        {"<< /NM (autre) /Subtype /Square /Rect [0 0 5 5] >>", false},
        {"<< /Subtype /Square /Rect [0 0 5 5] >>", false},
        {"<< /NM <7A6F76617A69722D6F76696461> /Subtype /Square /Rect [0 0 5 5] >>", true},
        {"<< /NM (zovazir-ovida) /Subtype /Ink /InkList [[] [1 2 3]] >>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary);
        EXPECT_EQ(shapes::read_shape_annotation(QPDFObjectHandle::parse(c.dictionary)).has_value(), c.readable);
    }
    // The fifth number is left out, and an arrow at the first end does not count, since the
    // geometry only knows one at the second end. Without /BS the width reads as 2.
    auto odd = shapes::read_shape_annotation(QPDFObjectHandle::parse(
        "<< /NM (zovazir-ovida) /Subtype /Line /L [1 2 3 4 5] /LE [/OpenArrow /None] /CA 1 >>"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->geometry, (shapes::ShapeGeometry{shapes::Line{{1, 2}, {3, 4}, false}}));
    EXPECT_EQ(odd->width, 2);
    EXPECT_EQ(odd->opacity, 1);
    // The empty stroke is kept so that the strokes hold their positions, and the unpaired 3 is
    // dropped.
    auto ink = shapes::read_shape_annotation(QPDFObjectHandle::parse(
        "<< /NM (zovazir-ovida) /Subtype /Ink /InkList [[] [1 2 3]] /ZXRot 30 >>"));
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->geometry, (shapes::ShapeGeometry{shapes::Ink{{{}, {{1, 2}}}}}));
    EXPECT_EQ(ink->rotation, 30);
}

TEST(Shapes, TranslateAndScale) {
    // Moving shifts both ends and leaves the arrow flag as it was.
    EXPECT_EQ(shapes::translate(shapes::Line{{1, 2}, {3, 4}, true}, 10, -1),
              (shapes::ShapeGeometry{shapes::Line{{11, 1}, {13, 3}, true}}));
    // The two axes scale on their own: x by 20 / 10 = 2 and y by 10 / 20 = 0.5, so (10, 20) lands
    // on (100 + 20, 100 + 10).
    EXPECT_EQ(shapes::scale_to_rect(shapes::Ink{{{{0, 0}, {10, 20}}}}, {0, 0, 10, 20}, {100, 100, 120, 110}),
              (shapes::ShapeGeometry{shapes::Ink{{{{100, 100}, {120, 110}}}}}));
    EXPECT_EQ(shapes::scale_to_rect(shapes::Rectangle{{0, 0, 1, 1}}, {0, 0, 1, 1}, {5, 5, 9, 9}),
              (shapes::ShapeGeometry{shapes::Rectangle{{5, 5, 9, 9}}}));
    // A source width of 0.005 keeps the x offsets and moves them to the new left edge.
    EXPECT_EQ(shapes::scale_to_rect(shapes::Line{{1.002f, 0}, {1.004f, 10}, false}, {1, 0, 1.005f, 10}, {50, 0, 80, 20}),
              (shapes::ShapeGeometry{shapes::Line{{50.002f, 0}, {50.004f, 20}, false}}));
}

// Drops the flag for whether anything was added and keeps the error, so that these calls fit the
// same table as those returning a plain Status.
pdf::Status status_of(const pdf::Result<bool>& result) {
    if (!result) return pdf::fail(result.error());
    return {};
}

class ShapeDocument : public testing::Test {
protected:
    // Each test holds its document as a local variable, so it is destroyed before the directory
    // that belongs to the fixture.
    Document open() { return test::open_document(dir_, test::PdfBuilder().page(400, 400).bytes()); }
    test::TempDir dir_;
};

TEST_F(ShapeDocument, AddingIsOneUndoStepAndUndoGivesTheBytesBack) {
    Document doc = open();
    // Whole files are compared, so the undo has to restore the exact bytes and not merely remove
    // the annotation.
    auto before = doc.snapshot_vec();
    ASSERT_TRUE(before);
    auto added = annotations::add_box_shape(doc, 0, false, {100, 100, 200, 150}, kBlue, 2, 1);
    ASSERT_TRUE(added) << added.error().full_message();
    EXPECT_TRUE(*added);
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_TRUE(doc.modified());
    test::with_annotation(doc, 0, -1, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/NM").getStringValue(), "zovazir-ovida");
        EXPECT_EQ(a.getKey("/BS").getKey("/W").getNumericValue(), 2);
    });
    // The local variable may share the namespace's name, because a name before :: is never looked
    // up among variables.
    auto annotations = annotations::annotations(doc, 0);
    ASSERT_TRUE(annotations && annotations->size() == 1);
    EXPECT_TRUE(annotations->back().editable);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(*doc.snapshot_vec(), *before);
}

TEST_F(ShapeDocument, ThinRectangleGoesThroughTheEngine) {
    Document doc = open();
    // A rectangle 0.9 wide is still added, but by another route: it has no appearance and no
    // program name, so read_shape_annotation would not accept it.
    auto added = annotations::add_box_shape(doc, 0, false, {100, 100, 100.9f, 150}, kBlue, 2, 1);
    ASSERT_TRUE(added && *added);
    test::with_annotation(doc, 0, -1, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/Subtype").getName(), "/Square");
        EXPECT_FALSE(a.hasKey("/NM"));
        EXPECT_FALSE(a.hasKey("/AP"));
        EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
        EXPECT_EQ(test::numbers(a.getKey("/C")).size(), 3u);
        EXPECT_FALSE(a.hasKey("/IC"));
        // The narrow width is kept as given, not widened to some minimum.
        EXPECT_NEAR(a.getKey("/Rect").getArrayItem(2).getNumericValue(), 100.9, 1e-3);
    });
}

TEST_F(ShapeDocument, CallsThatAddNothingSaySo) {
    Document doc = open();
    const auto generation = doc.generation();
    // The same narrow box that is added as a rectangle gives nothing as an ellipse, and this is
    // reported as false and not as an error.
    auto ellipse = annotations::add_box_shape(doc, 0, true, {100, 100, 100.9f, 150}, kBlue, 2, 1);
    ASSERT_TRUE(ellipse);
    EXPECT_FALSE(*ellipse);
    // None of these has a stroke with two different points: there is no stroke at all, a single
    // point, or one point repeated.
    const std::vector<std::vector<shapes::Point>> no_stroke[] = {{}, {{{5, 5}}}, {{{5, 5}, {5, 5}, {5, 5}}}};
    for (const auto& strokes : no_stroke) {
        auto ink = annotations::add_ink(doc, 0, strokes, kBlue, 2, 1);
        ASSERT_TRUE(ink);
        EXPECT_FALSE(*ink);
    }
    // A call that adds nothing must leave the generation alone too, or the document would seem
    // changed although there is nothing to undo.
    EXPECT_EQ(doc.generation(), generation);
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_FALSE(doc.modified());
}

TEST_F(ShapeDocument, InkKeepsEveryStrokeAndClampsItsWidth) {
    Document doc = open();
    // The lone point would add nothing by itself, but next to a real stroke it is written too, so
    // one usable stroke is enough to keep them all.
    const std::vector<std::vector<shapes::Point>> strokes = {{{5, 5}}, {{10, 10}, {30, 20}}};
    for (float width : {0.2f, 45.0f}) {
        auto ink = annotations::add_ink(doc, 0, strokes, kBlue, width, 1);
        ASSERT_TRUE(ink && *ink);
        test::with_annotation(doc, 0, -1, [&](QPDFObjectHandle a) {
            EXPECT_EQ(a.getKey("/InkList").unparse(), "[ [ 5 5 ] [ 10 10 30 20 ] ]");
            // The stroke width is held between 0.5 and 30: 0.2 is raised to 0.5 and 45 is lowered
            // to 30.
            EXPECT_EQ(a.getKey("/BS").getKey("/W").getNumericValue(), width < 1 ? 0.5 : 30);
        });
    }
}

TEST_F(ShapeDocument, FailuresChangeNothing) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Document doc = open();
    auto before = doc.snapshot_vec();
    // Page index 7 is tried with a line and with a box 0.5 wide, as a thin rectangle takes the
    // other route; both have to give the same message, which counts pages from 1. The remaining
    // rows put one value that is not finite in a box, a point, a width and an ink stroke.
    const struct {
        const char* name;
        std::function<pdf::Status(Document&)> call;
        std::string message;
    } cases[] = {
        {"page 8 object model", [](Document& d) { return annotations::add_shape(d, 7, shapes::Line{{0, 0}, {9, 9}, false}, kBlue, 2, 1); },
         "Page 8 inexistante"},
        {"page 8 engine", [](Document& d) { return status_of(annotations::add_box_shape(d, 7, false, {0, 0, 0.5f, 9}, kBlue, 2, 1)); },
         "Page 8 inexistante"},
        {"NaN box", [=](Document& d) { return status_of(annotations::add_box_shape(d, 0, true, {0, 0, kNaN, 9}, kBlue, 2, 1)); },
         "Forme illisible."},
        {"infinite point", [=](Document& d) { return annotations::add_shape(d, 0, shapes::Line{{0, 0}, {kInf, 9}, false}, kBlue, 2, 1); },
         "Forme illisible."},
        {"NaN width", [=](Document& d) { return annotations::add_shape(d, 0, shapes::Line{{0, 0}, {9, 9}, false}, kBlue, kNaN, 1); },
         "Forme illisible."},
        {"NaN ink point", [=](Document& d) {
             return status_of(annotations::add_ink(d, 0, {{{0, 0}, {kNaN, 1}}}, kBlue, 2, 1));
         }, "Forme illisible."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto done = c.call(doc);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message(), c.message);
        // The checks are made after each case on the same document, so a call that leaves a trace
        // is reported under its own name.
        EXPECT_TRUE(doc.undo_stack().empty());
        EXPECT_EQ(*doc.snapshot_vec(), *before);
    }
    // The opacity has to be refused as well: clamping does not help with NaN, which compares false
    // with both limits.
    auto refused = annotations::add_box_shape(doc, 0, false, {0, 0, 50, 50}, kBlue, 2, kNaN);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "Forme illisible.");
}

TEST_F(ShapeDocument, NewShapesTakeTheOpacityTheyAreGiven) {
    Document doc = open();
    // A width of 25 is within the limits and goes through unchanged, unlike the 45 of the ink
    // test.
    ASSERT_TRUE(annotations::add_shape(doc, 0, shapes::Line{{0, 0}, {9, 9}, false}, kBlue, 25, 0.4f));
    test::with_annotation(doc, 0, -1, [](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/CA").unparse(), "0.4");
        EXPECT_EQ(a.getKey("/BS").getKey("/W").unparse(), "25");
        // The opacity is needed in two places: /CA on the annotation, and the graphics state that
        // the appearance selects with gs.
        EXPECT_EQ(a.getKey("/AP").getKey("/N").getDict().getKey("/Resources").getKey("/ExtGState").getKey("/GS")
                      .getKey("/ca").unparse(), "0.4");
    });
}

TEST_F(ShapeDocument, StrokeIsDrawnInTheToolColourByBothReaders) {
    Document doc = open();
    // The stroke is 6 wide and lies inside the box, so the left side covers x from 100 to 106.
    ASSERT_TRUE(annotations::add_box_shape(doc, 0, false, {100, 100, 300, 200}, {220, 20, 20}, 6, 1));
    const test::Pixel red{220, 20, 20}, white{255, 255, 255};
    const test::PageImage engine = test::engine_render(doc);
    // The point at 103 is in the middle of the left side, away from blended edge pixels; (200,
    // 150) is the centre of the box, which must show the page because the shape has no fill.
    EXPECT_TRUE(test::near(engine.at(103, 150), red));
    EXPECT_TRUE(test::near(engine.at(200, 150), white));
    // Poppler reads the saved bytes by itself, so agreement here shows that the file, and not just
    // the engine's own view of it, carries the stroke.
    auto poppler = test::poppler_render(dir_, **doc.snapshot());
    ASSERT_TRUE(poppler) << "pdftoppm could not render the file";
    EXPECT_TRUE(test::near(poppler->at(103, 150), red));
    EXPECT_TRUE(test::near(poppler->at(200, 150), white));
}

}  // namespace
