// The shape tools on a page through whole frames of the program: Rectangle, Ellipse, Ligne,
// Flèche and Encre drags and clicks, what they write and what they select.
#include <gtest/gtest.h>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "annotations/shapes.h"
#include "pdf/object_model.h"
#include "view/canvas_frames.h"

namespace {

using app::Tool;

// Positions go through screen(page, x, y), whose coordinates are those of the page, with y growing
// upwards. A drag from (100, 700) to (250, 600) thus runs down the screen and gives a box with top
// 700 and bottom 600.
class ShapeTools : public test::CanvasFrames {
protected:
    void open_page() { open(test::PdfBuilder().page(595, 842)); }
    std::size_t count() { return annotations::annotations(s().doc, 0)->size(); }
    // The geometry of the page's last annotation as the shape reader gives it back.
    std::optional<shapes::ShapeAnnotation> last_shape() {
        // Filled from inside the callback, which can only return a status. It stays empty if the
        // reader doesn't recognise the annotation.
        std::optional<shapes::ShapeAnnotation> shape;
        auto read = pdf::read_object_model(s().doc, [&](QPDF& q) -> pdf::Status {
            QPDFObjectHandle annots = pdf::page_object(q, 0)->getKey("/Annots");
            // The newest annotation is the last in the array. The page must have at least one,
            // since an empty array would give index -1, so tests draw before they call this.
            shape = shapes::read_shape_annotation(annots.getArrayItem(annots.getArrayNItems() - 1));
            return {};
        });
        // An ASSERT would not compile here, because it returns without a value from a function
        // that has to return one.
        EXPECT_TRUE(read);
        return shape;
    }
};

TEST_F(ShapeTools, DragsDrawEachShapeInTheToolColourAndSelectIt) {
    open_page();
    const struct {
        Tool tool;
        // Line and Arrow share index 2: an arrow is a Line whose arrow flag is set, and that flag
        // is checked separately below.
        int subtype;  // index of the geometry variant
    } cases[] = {{Tool::Rectangle, 0}, {Tool::Ellipse, 1}, {Tool::Line, 2}, {Tool::Arrow, 2}, {Tool::Ink, 3}};
    // The shapes pile up on one page, so the selected index must move on with each drag, from 0 to
    // 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Tool::label(c.tool)));
        s().set_tool(c.tool);
        drag(screen(0, 100, 700), screen(0, 250, 600));
        ASSERT_FALSE(s().dialog) << error_shown();
        auto shape = last_shape();
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->geometry.index(), static_cast<std::size_t>(c.subtype));
        EXPECT_EQ(s().selected_annotation()->index, count() - 1);
        EXPECT_EQ(s().selected_annotation()->color, (pdf::Rgb{s().tools.tool_colour.r, s().tools.tool_colour.g, s().tools.tool_colour.b}));
        // get_if gives null for any other kind of geometry, so each of these blocks runs only for
        // the shapes it fits.
        if (const auto* line = std::get_if<shapes::Line>(&shape->geometry)) {
            EXPECT_EQ(line->arrow, c.tool == Tool::Arrow);
            EXPECT_NEAR(line->from.x, 100, 0.5);
            EXPECT_NEAR(line->to.y, 600, 0.5);
        }
        if (const auto* box = std::get_if<shapes::Rectangle>(&shape->geometry)) {
            EXPECT_NEAR(box->box.left, 100, 0.5);
            EXPECT_NEAR(box->box.bottom, 600, 0.5);
            EXPECT_NEAR(box->box.right, 250, 0.5);
            EXPECT_NEAR(box->box.top, 700, 0.5);
        }
        if (const auto* ink = std::get_if<shapes::Ink>(&shape->geometry)) {
            ASSERT_EQ(ink->strokes.size(), 1u);
            EXPECT_GE(ink->strokes[0].size(), 2u);
        }
    }
    EXPECT_EQ(count(), 5u);
    // Each drag makes exactly one undo step, however many frames it took.
    EXPECT_EQ(s().doc.undo_stack().size(), 5u);
}

// The stroke width and opacity set in the tool properties are the ones every shape tool draws
// with, whatever the document drew with before.
TEST_F(ShapeTools, ShapesTakeTheWindowsStrokeWidthAndOpacity) {
    open_page();
    for (const Tool tool : {Tool::Rectangle, Tool::Ellipse, Tool::Line, Tool::Arrow, Tool::Ink}) {
        SCOPED_TRACE(std::string(Tool::label(tool)));
        // Two different pairs for each tool: a width or opacity carried over from the shape drawn
        // before would fail on the next pass.
        for (const auto& [width, opacity] : {std::pair{4.5f, 0.5f}, std::pair{1.0f, 0.8f}}) {
            s().tools.shape_stroke_width = width;
            s().tools.shape_opacity = opacity;
            s().set_tool(tool);
            drag(screen(0, 100, 700), screen(0, 250, 600));
            ASSERT_FALSE(s().dialog) << error_shown();
            // Read from the selection, which works because a finished drag selects the shape it
            // drew.
            const auto drawn = s().selected_annotation();
            ASSERT_TRUE(drawn);
            EXPECT_FLOAT_EQ(drawn->width, width);
            EXPECT_FLOAT_EQ(drawn->opacity, opacity);
        }
    }
}

TEST_F(ShapeTools, RectangleClickGivesTheDefaultBox) {
    open_page();
    s().set_tool(Tool::Rectangle);
    click(screen(0, 100, 700));
    auto box = last_shape();
    ASSERT_TRUE(box);
    // The clicked point is the top left corner of a box 120 wide and 80 high: 100 + 120 = 220 on
    // the right and 700 - 80 = 620 at the bottom.
    const pdf::Rect want{100, 620, 220, 700};
    const pdf::Rect got = std::get<shapes::Rectangle>(box->geometry).box;
    EXPECT_NEAR(got.left, want.left, 0.5);
    EXPECT_NEAR(got.bottom, want.bottom, 0.5);
    EXPECT_NEAR(got.right, want.right, 0.5);
    EXPECT_NEAR(got.top, want.top, 0.5);

}

TEST_F(ShapeTools, InkDrawsNothingOnAClick) {
    open_page();
    // Encre draws nothing on a click, and a stroke of one point adds nothing either.
    s().set_tool(Tool::Ink);
    // Taken after the page is opened and before any input, so both gestures are measured against
    // the same number.
    const std::size_t before = count();
    click(screen(0, 300, 300));
    hold(screen(0, 300, 300));
    EXPECT_EQ(count(), before);
    EXPECT_FALSE(s().dialog);
}

TEST_F(ShapeTools, ThinEllipseAddsNothingAndThinRectangleIsAPlainSquare) {
    open_page();
    s().set_tool(Tool::Ellipse);
    // The drag is 100 high but only 0.4 wide, which is too thin for an ellipse: nothing is written
    // and nothing is selected.
    drag(screen(0, 100, 700), screen(0, 100.4f, 600));
    EXPECT_EQ(count(), 0u);
    EXPECT_FALSE(s().selected_annotation());
    s().set_tool(Tool::Rectangle);
    // With the same 0.4 width a rectangle is still written. It is listed under the PDF subtype
    // Square and can't be edited afterwards.
    drag(screen(0, 100, 700), screen(0, 100.4f, 600));
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(annotations::annotations(s().doc, 0)->at(0).kind, "Square");
    EXPECT_FALSE(annotations::annotations(s().doc, 0)->at(0).editable);
}

}  // namespace
