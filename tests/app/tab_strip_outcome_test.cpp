// What the frame does with the tab strip's report.
#include <gtest/gtest.h>

#include "controls/tab_strip.h"
#include "support/app_state_fixture.h"

namespace {

// The launcher is a plain function with no state of its own, so the count is kept outside the
// fixture and set back to 0 in SetUp.
int launches = 0;

// Takes the place of the real launcher: it counts the call and reports success with a new watch,
// so a tab can be detached without starting another window.
pdf::Result<std::shared_ptr<app::DetachedWindowWatch>> record_launch(const app::HandoffRecord&) {
    ++launches;
    return std::make_shared<app::DetachedWindowWatch>();
}

class TabStripOutcome : public test::StateTest {
protected:
    // The base SetUp must run first, since s() is configured right after it. The strip is placed
    // by hand from y 60 to y 90, because no frame is drawn here and the release distance is
    // measured from its lower edge.
    void SetUp() override {
        StateTest::SetUp();
        launches = 0;
        s().tabs.launcher = record_launch;
        s().tab_bar.rect = app::ScreenRect{0, 60, 1400, 90};
    }

    // Time is passed in rather than read from a clock, so a wait can be tested to the tenth of a
    // second. No pointer means that it is outside the window.
    void apply(const app::TabStripOutcome& outcome, double time = 0, std::optional<platform::Point> pointer = {}) {
        platform::FrameInput input;
        input.time = time;
        input.pointer = pointer;
        s().apply_tab_strip_outcome(outcome, input);
    }

    static app::TabStripOutcome drop_on(std::size_t tab) {
        app::TabStripOutcome outcome;
        outcome.drop_target = tab;
        return outcome;
    }

    std::string active_name() { return s().doc.path() ? s().doc.path()->filename().string() : ""; }
};

// The wait runs from the first report on a tab: 0.3 s after 10.0 is too short, 0.4 s is enough.
// The switch also opens the left panel on the pages, so that there is a place to drop them.
TEST_F(TabStripOutcome, DraggedPagesOpenAnotherTabAfterAWhile) {
    open("a.pdf", 3);
    open("b.pdf");
    s().switch_tab(0);
    s().panels.left = false;
    s().pages_panel.page_drag = pdf::PageDragState{{1, 2}, std::nullopt};
    apply(drop_on(1), 10.0);
    apply(drop_on(1), 10.3);
    EXPECT_EQ(active_name(), "a.pdf");
    apply(drop_on(1), 10.4);
    EXPECT_EQ(active_name(), "b.pdf");
    EXPECT_TRUE(s().panels.left);
    EXPECT_EQ(s().view.left_panel_tab, app::LeftPanelTab::Pages);
    // The pages travel as a PDF of their own.
    ASSERT_TRUE(s().pages_panel.page_drag);
    ASSERT_TRUE(s().pages_panel.page_drag->extracted);
    const Document pages = test::open_document(dir_, *s().pages_panel.page_drag->extracted);
    EXPECT_EQ(pages.page_count(), 2u);
    EXPECT_FALSE(s().tab_bar.hover);
}

// At 10.5 the drag has lasted 0.5 s but only 0.3 s over tab 1, so nothing happens. The empty
// report at 10.6 clears the wait, which starts again at 10.7 and ends by 11.1.
TEST_F(TabStripOutcome, MovingToAnotherTabOrAwayRestartsTheWait) {
    open("a.pdf");
    open("b.pdf");
    open("c.pdf");
    s().pages_panel.page_drag = pdf::PageDragState{{0}, std::nullopt};
    apply(drop_on(0), 10.0);
    apply(drop_on(1), 10.2);
    apply(drop_on(1), 10.5);
    EXPECT_EQ(active_name(), "c.pdf");
    apply(app::TabStripOutcome{}, 10.6);
    apply(drop_on(1), 10.7);
    EXPECT_EQ(active_name(), "c.pdf");
    apply(drop_on(1), 11.1);
    EXPECT_EQ(active_name(), "b.pdf");
}

// The second report is due to switch and also asks to close tab 0. The switch wins and the close
// is dropped, so both tabs remain.
TEST_F(TabStripOutcome, SwitchDuringAPageDragIgnoresTheRestOfTheReport) {
    open("a.pdf");
    open("b.pdf");
    s().pages_panel.page_drag = pdf::PageDragState{{0}, pdf::Bytes{}};
    apply(drop_on(0), 1.0);
    app::TabStripOutcome outcome = drop_on(0);
    outcome.close_request = 0;
    apply(outcome, 2.0);
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    EXPECT_EQ(active_name(), "a.pdf");
}

// The lower edge is at 90: a release at 129 is still near the strip and keeps the tab, one at 131
// detaches it. The limit thus lies between 39 and 41 below. Tab 0 is released while b is active,
// so b stays the document in all cases.
TEST_F(TabStripOutcome, ReleaseDetachesOnlyWellBelowTheStripOrOutsideTheWindow) {
    struct Case {
        std::optional<platform::Point> pointer;
        int launches;
    };
    const Case cases[] = {
        {platform::Point{100, 90 + 39}, 0},
        {platform::Point{100, 90 + 41}, 1},
        {std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer ? c.pointer->y : -1);
        SetUp();
        open("a.pdf");
        open("b.pdf");
        app::TabStripOutcome outcome;
        outcome.released = 0;
        apply(outcome, 0, c.pointer);
        EXPECT_EQ(launches, c.launches);
        EXPECT_EQ(s().tabs.slots.size(), c.launches == 1 ? 1u : 2u);
        EXPECT_EQ(active_name(), "b.pdf");
    }
}

// Detaching tab 0 already removes it, so the close request for index 1 in the same report must not
// be carried out as well: b remains, with one launch.
TEST_F(TabStripOutcome, DetachWinsOverCloseAndStaleIndicesAreIgnored) {
    open("a.pdf");
    modify();
    open("b.pdf");
    app::TabStripOutcome outcome;
    outcome.detach_request = 0;
    outcome.close_request = 1;
    apply(outcome);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(active_name(), "b.pdf");
    EXPECT_FALSE(s().dialog);  // a detached tab's changes live on in its new window

    // Only one tab is left, so index 5 points past the end. Such a report must neither close a tab
    // nor open a dialog.
    app::TabStripOutcome stale;
    stale.clicked = 5;
    stale.close_request = 5;
    stale.detach_request = std::nullopt;
    apply(stale);
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_FALSE(s().dialog);
}

// The strip's close request goes through the question for a modified document, even when its tab
// is not the active one; both tabs stay until the answer.
TEST_F(TabStripOutcome, CloseRequestAsksForAModifiedTab) {
    open("a.pdf");
    modify();
    open("b.pdf");
    app::TabStripOutcome outcome;
    outcome.close_request = 0;
    apply(outcome);
    ASSERT_TRUE(s().dialog);
    EXPECT_EQ(s().dialog->get<app::Dialog::CloseTabConfirm>()->tab, 0u);
    EXPECT_EQ(s().tabs.slots.size(), 2u);
}

}  // namespace
