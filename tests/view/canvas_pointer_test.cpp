// The pointer steps of one page with a synthetic report of the toolkit: what each step reads and
// what it leaves in the state and hands back (tooltip, cursor, scrolling, context menu).
#include "view/canvas_pointer.h"

#include <gtest/gtest.h>

#include "annotations/listing.h"
#include "annotations/markup_operations.h"
#include "app/app_state.h"
#include "app/window_page_view.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using app::PageResponse;
using app::PointerCursor;
using app::Tool;
using app::ViewPoint;

class PointerSteps : public testing::Test {
protected:
    // A 600 × 800 page shown at (0, 0) at zoom 1: page point (x, y) is screen (x, 800 − y).
    void open(const test::PdfBuilder& builder) {
        auto state = app::AppState::create(builder.write(dir_ / "page.pdf"),
                                           [](const char*) { return std::optional<std::string>(); });
        ASSERT_TRUE(state);
        state_.emplace(std::move(*state));
    }
    app::AppState& s() { return *state_; }

    static ViewPoint at(float x, float y) { return {x, 800 - y}; }

    app::CanvasOutcome run(const PageResponse& response, bool pan = false, bool page_by_page = false) {
        app::Frame frame{input_, requests_};
        app::StatePageViewHost host(s());
        const app::PageViewParts parts = app::page_view_parts(s());
        app::CanvasFrame canvas{parts, host, frame, 1.0f, {0, 0, 600, 800}, pan, page_by_page, 0, std::nullopt, std::nullopt};
        auto geometry = s().doc.page_size(0);
        app::CanvasOutcome outcome = app::run_pointer_steps(canvas, {{0, *geometry}, {0, 0, 600, 800}}, response);
        wheel_ = canvas.wheel_amount;
        pan_delta_ = canvas.pan_delta;
        return outcome;
    }

    static PageResponse hover(ViewPoint p) {
        PageResponse r;
        r.hovered = true;
        r.pointer = p;
        return r;
    }

    // The first frame of a drag pressed at `press`, recognised with the pointer at `pointer`.
    static PageResponse drag_start(ViewPoint pointer, ViewPoint press) {
        PageResponse r = hover(pointer);
        r.drag_started = r.dragged = true;
        r.press_origin = press;
        return r;
    }

    test::TempDir dir_;
    std::optional<app::AppState> state_;
    platform::FrameInput input_;
    platform::WindowRequests requests_;
    float wheel_ = 0;
    std::optional<ViewPoint> pan_delta_;
};

TEST_F(PointerSteps, NotesShowTheirContentsOverThePage) {
    open(test::PdfBuilder()
             .page(600, 800)
             .annotation("<< /Type /Annot /Subtype /Text /Rect [100 100 300 300] /Contents (Dessous) >>")
             .annotation("<< /Type /Annot /Subtype /Text /Rect [200 200 400 400] /Contents (Dessus) >>")
             .annotation("<< /Type /Annot /Subtype /Text /Rect [500 500 550 550] /Contents (  ) >>")
             .annotation("<< /Type /Annot /Subtype /Square /Rect [0 600 100 700] /Contents (Carré) >>"));
    const struct Case {
        ViewPoint point;
        std::optional<std::string> tip;
    } cases[] = {
        {at(150, 150), "Dessous"},
        {at(250, 250), "Dessus"},      // the later note in the list is on top
        {at(300, 300), "Dessus"},      // edges count
        {at(520, 520), std::nullopt},  // blank contents: no tooltip
        {at(50, 650), std::nullopt},   // not a note
        {at(450, 450), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(run(hover(c.point)).tooltip, c.tip);
    }
    // While dragged, and while a paragraph is edited in place, no tooltip; the hover point is kept.
    PageResponse dragged = hover(at(150, 150));
    dragged.dragged = true;
    EXPECT_FALSE(run(dragged).tooltip);
    s().work.paragraph_edit.emplace();
    EXPECT_FALSE(run(hover(at(250, 250))).tooltip);
    ASSERT_TRUE(s().editing.last_pointer_on_page);
    EXPECT_EQ(s().editing.last_pointer_on_page->page, 0u);
    EXPECT_FLOAT_EQ(s().editing.last_pointer_on_page->x, 250);
    EXPECT_FLOAT_EQ(s().editing.last_pointer_on_page->y, 250);
}

TEST_F(PointerSteps, TheNoteCacheFollowsTheDocumentGeneration) {
    open(test::PdfBuilder().page(600, 800));
    EXPECT_FALSE(run(hover(at(110, 110))).tooltip);
    ASSERT_TRUE(annotations::add_note(s().doc, 0, {100, 100, 118, 118}, "Nouvelle", {0, 0, 0}));
    EXPECT_EQ(run(hover(at(110, 110))).tooltip, "Nouvelle");
}

TEST_F(PointerSteps, TheHandShowsWhereLinksAreAndDragsTheView) {
    open(test::PdfBuilder().page(600, 800).annotation(
        "<< /Type /Annot /Subtype /Link /Rect [100 100 200 200] /Dest [{page 0} /Fit] >>"));
    s().tools.tool = Tool::Hand;
    EXPECT_EQ(run(hover(at(150, 150)), true).cursor, PointerCursor::PointingHand);
    EXPECT_EQ(run(hover(at(250, 250)), true).cursor, PointerCursor::Grab);
    // The space bar's hand with another tool shows no link.
    s().tools.tool = Tool::Note;
    EXPECT_EQ(run(hover(at(150, 150)), true).cursor, PointerCursor::Grab);

    // The first frame of a drag moves the view the whole way from the press.
    PageResponse start = drag_start({300, 300}, {310, 340});
    start.movement = {-4, -6};
    app::CanvasOutcome moved = run(start, true);
    EXPECT_EQ(moved.cursor, PointerCursor::Grabbing);
    EXPECT_EQ(moved.scroll_by, (ViewPoint{10, 40}));
    EXPECT_EQ(pan_delta_, (ViewPoint{-10, -40}));
    EXPECT_FLOAT_EQ(wheel_, 40);
    EXPECT_TRUE(app::is_idle(s().work.interaction));  // no gesture in hand mode

    // Right after a page flip in page-by-page layout the view holds still.
    s().page_view.flip_latched = true;
    PageResponse going = hover({300, 300});
    going.dragged = true;
    going.movement = {0, -5};
    EXPECT_FALSE(run(going, true, true).scroll_by);
    EXPECT_EQ(pan_delta_, (ViewPoint{0, 0}));
    EXPECT_FLOAT_EQ(wheel_, 5);
}

TEST_F(PointerSteps, InkKeepsPointsMoreThanAFractionOfAPointApart) {
    open(test::PdfBuilder().page(600, 800));
    s().tools.tool = Tool::Ink;
    run(drag_start(at(100, 100), at(100, 100)));
    for (ViewPoint p : {at(100.3f, 100.3f), at(100.4f, 100.2f), at(101, 101), at(101.3f, 101.3f)}) {
        PageResponse going = hover(p);
        going.dragged = true;
        run(going);
    }
    const auto& gesture = std::get<app::Gesture>(s().work.interaction);
    ASSERT_EQ(gesture.points.size(), 2u);
    EXPECT_EQ(gesture.points[0], (ViewPoint{100, 100}));
    EXPECT_EQ(gesture.points[1], (ViewPoint{101, 101}));
    EXPECT_EQ(gesture.tool, Tool::Ink);
    EXPECT_TRUE(gesture.dragged);
}

TEST_F(PointerSteps, AReleaseWithoutAPositionStillEndsTheGesture) {
    open(test::PdfBuilder().page(600, 800));
    s().tools.tool = Tool::Highlight;
    run(drag_start(at(100, 100), at(90, 100)));
    ASSERT_FALSE(app::is_idle(s().work.interaction));
    PageResponse released;
    released.drag_stopped = true;
    run(released);
    EXPECT_TRUE(app::is_idle(s().work.interaction));
    EXPECT_TRUE(annotations::annotations(s().doc, 0)->empty());
}

TEST_F(PointerSteps, ClicksActWithTheToolOfTheMomentUnlessHeldBack) {
    open(test::PdfBuilder().page(600, 800));
    PageResponse click = hover(at(100, 700));
    click.clicked = true;

    // The space bar's hand holds back every tool but Main.
    s().tools.tool = Tool::Note;
    run(click, true);
    EXPECT_FALSE(s().dialog);
    // So does an inline paragraph edit, for every tool.
    s().work.paragraph_edit.emplace();
    run(click);
    EXPECT_FALSE(s().dialog);
    s().work.paragraph_edit.reset();

    s().view.current_page = 3;
    run(click);
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::Note>());
    EXPECT_EQ(s().view.current_page, 0u);
    EXPECT_EQ(s().view.repaint_frames, 8u);

    // A click with a markup tool marks the 4 × 4 points under it, here empty page.
    s().dialog.reset();
    s().set_tool(Tool::StrikeOut);
    run(click);
    auto listed = annotations::annotations(s().doc, 0);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().kind, "Strikeout");
    EXPECT_EQ(listed->front().rect, (pdf::Rect{98, 698, 102, 702}));
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 0}));
    EXPECT_EQ(s().texts.status, "Barré sélectionné(e) - page 1");
}

TEST_F(PointerSteps, ASecondaryClickKeepsItsPointAndOpensTheMenu) {
    open(test::PdfBuilder().page(600, 800));
    PageResponse secondary = hover(at(120, 640));
    secondary.secondary_clicked = true;
    s().view.current_page = 2;
    EXPECT_TRUE(run(secondary).open_context_menu);
    EXPECT_EQ(s().view.current_page, 0u);
    ASSERT_TRUE(s().editing.context_menu_anchor);
    EXPECT_FLOAT_EQ(s().editing.context_menu_anchor->x, 120);
    EXPECT_FLOAT_EQ(s().editing.context_menu_anchor->y, 640);
    s().work.paragraph_edit.emplace();
    EXPECT_FALSE(run(secondary).open_context_menu);
}

}  // namespace
