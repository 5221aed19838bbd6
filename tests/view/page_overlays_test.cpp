/*
 * Fills a small window state by hand, asks app::page_overlays for the shapes laid over page 0, and
 * checks them by kind, colour and position without drawing anything. The fixture holds the state;
 * a test changes it and then calls overlay(), which builds a new input from it, so a change shows
 * up only in the next call. seen() reduces the shapes to counts of frames and handles, and
 * shapes_of() pulls out one kind for closer checks.
 */
#include "view/page_overlays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pdf/document.h"
#include "view/tab_view.h"
#include "view/tool_settings.h"

namespace {

using app::AnnotationMark;
using app::Tool;

// Counts of what an overlay holds.
struct Seen {
    int frames = 0;          // 2-point selection frames
    int resize_handles = 0;  // 8 × 8 white squares
    int rotation_handles = 0;
};

// Handles carry no tag of their own, so they are told by their look: a white fill and a width of
// exactly 8 make a resize handle, and a circle of whatever style counts as a rotation handle. A
// change of those styles in the overlay code shows up here as wrong counts.
Seen seen(const app::PageOverlay& overlay) {
    Seen s;
    for (const app::Shape& shape : overlay.shapes) {
        if (const auto* rect = std::get_if<app::RectShape>(&shape)) {
            if (rect->stroke == app::kAccent && rect->thickness == 2.0f) ++s.frames;
            if (rect->fill == app::Colour{255, 255, 255, 255} && rect->rect.width() == 8.0f) ++s.resize_handles;
        }
        if (std::holds_alternative<app::CircleShape>(shape)) ++s.rotation_handles;
    }
    return s;
}

// Copies the shapes out in the order the overlay lists them, so the result outlives a temporary
// overlay and an index such as lines.at(1) has a meaning.
template <typename T>
std::vector<T> shapes_of(const app::PageOverlay& overlay) {
    std::vector<T> found;
    for (const app::Shape& shape : overlay.shapes) {
        if (const auto* s = std::get_if<T>(&shape)) found.push_back(*s);
    }
    return found;
}

// The parts of the window's state the overlays read.
struct OverlayParts {
    Document doc;
    app::TabView view;
    app::TabWork work;
    app::ToolSettings tools;
};

// Public: the case table's functions set the selection through the fixture.
class Overlays : public testing::Test {
public:
    // Also called by the case loop to start again: emplace destroys the former parts and their
    // document, so selections have to be made after it.
    void SetUp() override {
        auto doc = Document::open(std::nullopt);
        ASSERT_TRUE(doc);
        state_.emplace(OverlayParts{std::move(*doc), {}, {}, {}});
        geometry_.width = geometry_.display_width = 600;
        geometry_.height = geometry_.display_height = 800;
    }

    // The overlay of page 0, shown at (100, 50) at zoom 1 (page y = 850 − screen y).
    app::PageOverlay overlay(bool visible = true, std::optional<app::ViewPoint> pointer = std::nullopt) {
        const app::OverlayInput input{state_->doc, state_->view, state_->work, state_->tools, {0, geometry_},
                                      {100, 50, 700, 850}, 1.0f, visible, marks_, nullptr, pointer};
        return app::page_overlays(input);
    }

    std::uint64_t generation() const { return state_->doc.generation(); }

    // Takes the generation at the moment of the call: an image selection whose generation differs
    // from the document's is not drawn.
    void select_image(pdf::Rect rect) { state_->work.selected_image = app::SelectedImage{rect, 0, 3, generation()}; }

    std::optional<OverlayParts> state_;
    pdf::PageGeometry geometry_;
    std::vector<AnnotationMark> marks_;
};

TEST_F(Overlays, HandlesFollowTheToolAndTheKindOfSelection) {
    struct Case {
        const char* name;
        Tool tool;
        std::function<void(Overlays&)> select;
        Seen want;
    };
    const pdf::Rect box{100, 100, 200, 200};
    const Case cases[] = {
        {"image with Main: frame, no handles", Tool::Hand, [&](Overlays& t) { t.select_image(box); }, {1, 0, 0}},
        {"image with Sélection", Tool::Selection, [&](Overlays& t) { t.select_image(box); }, {1, 8, 1}},
        {"text block: rotation handle only", Tool::Selection,
         [&](Overlays& t) {
             pdf::TextBlock block;
             block.generation = t.generation();
             block.bounds = box;
             t.state_->work.selected_text_block = block;
         },
         {1, 0, 1}},
        {"group: frame over member outlines, all handles", Tool::Selection,
         [&](Overlays& t) {
             // The box is the union of the two member rectangles, 100 to 200 both ways. One frame
             // is expected, so the member outlines must not have the accent colour and the 2-point
             // line together.
             t.state_->work.object_selection =
                 app::ObjectSelection{{{pdf::ElementRefKind::PageObject, 1}, {pdf::ElementRefKind::PageObject, 2}},
                                      {{100, 100, 150, 150}, {160, 160, 200, 200}}, 0, box, t.generation()};
         },
         {1, 8, 1}},
        {"program text box", Tool::Selection,
         [&](Overlays& t) {
             // The list holds one mark, numbered 4, and the reference asks for 4: marks are
             // matched by their number, not by their place in the list.
             t.marks_ = {{4, box, "FreeText", false, true}};
             t.state_->view.selected_annotation = app::AnnotationRef{0, 4};
         },
         {1, 8, 1}},
        {"foreign square", Tool::Selection,
         [&](Overlays& t) {
             t.marks_ = {{0, box, "Square", false, false}};
             t.state_->view.selected_annotation = app::AnnotationRef{0, 0};
         },
         {1, 8, 0}},
        {"form widget: frame only", Tool::Selection,
         [&](Overlays& t) {
             t.marks_ = {{0, box, "Widget", true, false}};
             t.state_->view.selected_annotation = app::AnnotationRef{0, 0};
         },
         {1, 0, 0}},
        {"a note gets no handles", Tool::Selection,
         [&](Overlays& t) {
             // The flags equal those of the square above, so the subtype alone takes the resize
             // handles away.
             t.marks_ = {{0, box, "Text", false, false}};
             t.state_->view.selected_annotation = app::AnnotationRef{0, 0};
         },
         {1, 0, 0}},
        {"an image of an older generation is not drawn", Tool::Selection,
         [&](Overlays& t) { t.state_->work.selected_image = app::SelectedImage{box, 0, 3, t.generation() + 1}; },
         {0, 0, 0}},
        {"an image of another page is not drawn", Tool::Selection,
         [&](Overlays& t) { t.state_->work.selected_image = app::SelectedImage{box, 1, 3, t.generation()}; },
         {0, 0, 0}},
        {"during a drag no handles", Tool::Selection,
         [&](Overlays& t) {
             t.select_image(box);
             app::Gesture gesture;
             // The gesture is on page 5 while page 0 is drawn: a drag on another page hides the
             // handles too, and the frame stays.
             gesture.page = 5;
             gesture.dragged = true;
             t.state_->work.interaction = std::move(gesture);
         },
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // SetUp leaves the marks alone, so those of the former case would otherwise stay in the
        // next overlay.
        marks_.clear();
        state_->tools.tool = c.tool;
        c.select(*this);
        const Seen got = seen(overlay());
        EXPECT_EQ(got.frames, c.want.frames);
        EXPECT_EQ(got.resize_handles, c.want.resize_handles);
        EXPECT_EQ(got.rotation_handles, c.want.rotation_handles);
    }
}

TEST_F(Overlays, SelectedAnnotationIsFramedOnItsOwnPageOnly) {
    marks_ = {{0, {100, 100, 200, 200}, "Square", false, false}};
    // Annotation 0 of page 2 (1-based) is selected: the annotation 0 of this page is not it.
    state_->view.selected_annotation = app::AnnotationRef{1, 0};
    state_->view.current_page = 0;
    // Page 0 is current and has a mark numbered 0, yet the reference's page is 1, so no frame
    // appears.
    EXPECT_EQ(seen(overlay()).frames, 0);
    state_->view.selected_annotation = app::AnnotationRef{0, 0};
    EXPECT_EQ(seen(overlay()).frames, 1);
}

TEST_F(Overlays, RotationHandleGoesBelowASelectionNearThePageTop) {
    state_->tools.tool = Tool::Selection;
    select_image({100, 690, 200, 790});  // 10 points below the page top (800)
    // Above the selection the handle would be centred at 850 − 790 − 2 − 26 = 32, higher than the
    // page's top edge at screen y 50, so it goes below.
    const auto circles = shapes_of<app::CircleShape>(overlay());
    ASSERT_EQ(circles.size(), 1u);
    // The frame's bottom edge is at screen y 850 − 690 + 2 = 162.
    EXPECT_FLOAT_EQ(circles[0].centre.y, 162 + 26);
    EXPECT_FLOAT_EQ(circles[0].centre.x, 250);

    select_image({100, 100, 200, 200});
    EXPECT_FLOAT_EQ(shapes_of<app::CircleShape>(overlay())[0].centre.y, 850 - 200 - 2 - 26);
}

TEST_F(Overlays, PointerOverAHandleChoosesTheCursor) {
    state_->tools.tool = Tool::Selection;
    select_image({100, 100, 200, 200});  // screen frame 198 … 302 × 648 … 752
    // The frame is the selection grown by 2 points, so its left edge is at 100 + 100 − 2 = 198.
    // The rotation handle is 26 points above the top edge, at 622.
    EXPECT_EQ(overlay(true, app::ViewPoint{198, 700}).cursor, app::PointerCursor::ResizeHorizontal);
    EXPECT_EQ(overlay(true, app::ViewPoint{250, 752}).cursor, app::PointerCursor::ResizeVertical);
    EXPECT_EQ(overlay(true, app::ViewPoint{302, 752}).cursor, app::PointerCursor::ResizeTopLeftBottomRight);
    EXPECT_EQ(overlay(true, app::ViewPoint{302, 648}).cursor, app::PointerCursor::ResizeTopRightBottomLeft);
    EXPECT_EQ(overlay(true, app::ViewPoint{250, 648 - 26}).cursor, app::PointerCursor::Grab);
    EXPECT_FALSE(overlay(true, app::ViewPoint{250, 700}).cursor);
    EXPECT_FALSE(overlay(true).cursor);
}

TEST_F(Overlays, SearchHitsTextSelectionAndZonesOnlyWhenVisible) {
    // Index 1 is the shown result, so of the two hits on page 0 one gets the ordinary fill and one
    // the current fill; the third is on page 1 and must add nothing.
    state_->view.search_results = {{"un", 0, {10, 10, 20, 20}}, {"deux", 0, {30, 30, 40, 40}}, {"trois", 1, {0, 0, 5, 5}}};
    state_->view.shown_search_result = 1;
    pdf::TextSelection selection;
    selection.page = 0;
    selection.boxes = {{50, 50, 55, 60}, {55, 50, 60, 60}};
    state_->view.text_selection = selection;
    state_->view.pending_redactions = {{0, {300, 300, 400, 400}}, {1, {0, 0, 10, 10}}};
    marks_ = {{0, {0, 0, 10, 10}, "Widget", true, false}};

    auto filled = [](const app::PageOverlay& o, app::Colour fill) {
        int n = 0;
        for (const auto& r : shapes_of<app::RectShape>(o)) n += r.fill == fill ? 1 : 0;
        return n;
    };
    const auto shown = overlay();
    EXPECT_EQ(filled(shown, {250, 204, 21, 55}), 1);   // the other hit of this page
    EXPECT_EQ(filled(shown, {249, 115, 22, 90}), 1);   // the current hit
    EXPECT_EQ(filled(shown, {37, 99, 235, 80}), 2);    // selected characters
    EXPECT_EQ(filled(shown, {220, 38, 38, 60}), 1);    // the zone of this page
    const auto outlines = shapes_of<app::RectShape>(shown);
    EXPECT_TRUE(std::any_of(outlines.begin(), outlines.end(), [](const app::RectShape& r) {
        return r.stroke == app::Colour{37, 99, 235, 255} && r.side == app::StrokeSide::Inner && !r.fill;
    }));

    // Field outlines have a switch of their own, so it is turned off too before the list is
    // expected to be empty.
    state_->tools.field_outlines = false;
    const auto hidden = overlay(false);
    EXPECT_TRUE(hidden.shapes.empty());
}

TEST_F(Overlays, ArrowBarbsAreShorterForShortArrows) {
    app::Gesture gesture;
    gesture.tool = Tool::Arrow;
    gesture.start_screen = {200, 400};
    gesture.pointer_screen = {230, 400};  // 30 page points at zoom 1
    state_->work.interaction = std::move(gesture);
    auto barb_length = [&] {
        const auto lines = shapes_of<app::PolylineShape>(overlay());
        // The shaft and two barbs. The lambda returns a value, which rules out ASSERT here; at(1)
        // throws if there is no second line instead of reading past the end.
        EXPECT_EQ(lines.size(), 3u);
        const auto& barb = lines.at(1).points;
        return std::hypot(barb[1].x - barb[0].x, barb[1].y - barb[0].y);
    };
    EXPECT_NEAR(barb_length(), 6.0f, 1e-4f);
    std::get<app::Gesture>(state_->work.interaction).pointer_screen = {300, 400};
    EXPECT_NEAR(barb_length(), 12.0f, 1e-4f);
}

TEST_F(Overlays, ToolGesturesDrawTheirShape) {
    struct Case {
        Tool tool;
        std::size_t rects, ellipses, lines;
    };
    const Case cases[] = {
        {Tool::Selection, 1, 0, 0}, {Tool::Capture, 1, 0, 0}, {Tool::Ellipse, 0, 1, 0},
        {Tool::Line, 0, 0, 1},      {Tool::Rectangle, 1, 0, 0}, {Tool::Text, 0, 0, 0},
        {Tool::Ink, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Tool::label(c.tool));
        app::Gesture gesture;
        // Only the gesture's tool is set, not the one in tools, so the shape has to come from the
        // gesture itself.
        gesture.tool = c.tool;
        gesture.start_screen = {200, 400};
        gesture.pointer_screen = {260, 450};
        gesture.points = {{100, 100}, {110, 105}};
        state_->work.interaction = std::move(gesture);
        const auto o = overlay();
        EXPECT_EQ(shapes_of<app::RectShape>(o).size(), c.rects);
        EXPECT_EQ(shapes_of<app::EllipseShape>(o).size(), c.ellipses);
        EXPECT_EQ(shapes_of<app::PolylineShape>(o).size(), c.lines);
    }
}

TEST_F(Overlays, KeyNudgePreviewWithItsAngle) {
    state_->work.key_nudge = app::KeyNudge{{100, 100, 200, 150}, 0, 10, 5, 30, 170};
    const auto o = overlay();
    const auto outlines = shapes_of<app::PolylineShape>(o);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(outlines[0].closed);
    EXPECT_EQ(outlines[0].points.size(), 4u);
    const auto labels = shapes_of<app::TextShape>(o);
    ASSERT_EQ(labels.size(), 1u);
    // Angles past 180 lose a full turn: 200 − 360 = −160.
    EXPECT_EQ(labels[0].text, "-160°");  // 30 + 170 = 200, folded
}

}  // namespace
