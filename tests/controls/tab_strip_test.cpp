// The tab strip: titles, switching, closing, the context menu, detaching by dragging, hiding.
#include "controls/tab_strip.h"

#include <gtest/gtest.h>

#include "controls/chrome_frames.h"

namespace {

// What the launcher was given (a launcher is a plain function: it cannot capture).
int launches = 0;

// Reports success with an empty watch, so the application carries on as if the new window had
// opened and drops the tab from this one. The record is ignored; tests only count the calls.
pdf::Result<std::shared_ptr<app::DetachedWindowWatch>> record_launch(const app::HandoffRecord&) {
    ++launches;
    return std::make_shared<app::DetachedWindowWatch>();
}

class TabStrip : public test::ChromeFrames {
protected:
    // The base class goes first because the state used below belongs to it. The counter is global
    // and would otherwise carry over from the previous test.
    void SetUp() override {
        ChromeFrames::SetUp();
        launches = 0;
        s().tabs.launcher = record_launch;
    }

    // The title of a tab in the strip (the status line may name the same file).
    test::DrawnText tab_box(std::string_view title) {
        // Relies on the last drawn frame for both the texts and the strip's rectangle, so a test
        // must call frame() after opening files. A missing title fails the test without stopping
        // it.
        for (const test::DrawnText& drawn : test::drawn_texts(title)) {
            const float y = drawn.centre().y;
            if (y >= s().tab_bar.rect.top && y <= s().tab_bar.rect.bottom) return drawn;
        }
        ADD_FAILURE() << "no tab " << title;
        return {};
    }
    ImVec2 tab(std::string_view title) { return tab_box(title).centre(); }
    // The close button: 4 points right of the title, 16 wide.
    ImVec2 close_button(std::string_view title) {
        const test::DrawnText box = tab_box(title);
        // 4 points of gap plus half of the 16-point button lands on its centre: a title ending at
        // x = 100 gives 112.
        return ImVec2(box.max.x + 4 + 8, box.centre().y);
    }

    std::string active_name() { return s().doc.path() ? s().doc.path()->filename().string() : ""; }

    // Presses on `from`, moves to `to` over a few frames and releases there.
    void drag(ImVec2 from, std::optional<ImVec2> to) {
        // The pointer spends one frame on the title before the button goes down, so arrival and
        // press are separate steps.
        move(from);
        frame();
        buttons_[0] = true;
        frame();
        for (int step = 1; step <= 4; ++step) {
            // Without a target the pointer still travels 200 points down, in four steps of 50, so
            // that the movement is seen as a drag.
            const ImVec2 target = to.value_or(ImVec2(from.x, from.y + 200));
            move(ImVec2(from.x + (target.x - from.x) * step / 4, from.y + (target.y - from.y) * step / 4));
            frame();
        }
        // The pointer must vanish before the button is released; in the other order this would be
        // an ordinary release 200 points lower, inside the window.
        if (!to) pointer_.reset();
        buttons_[0] = false;
        frame();
    }
};

TEST_F(TabStrip, TitlesAreCutAfterTwentyEightCharactersAndMarkUnsavedChanges) {
    struct Case {
        std::string title;
        bool modified;
        std::string shown;
    };
    // The limit counts characters and not bytes: "è" takes two bytes in UTF-8, yet the
    // 28-character title stays whole. The ellipsis and the star are added after the cut and do not
    // count towards the 28.
    const Case cases[] = {
        {"Vingt-huit caractères exacts", false, "Vingt-huit caractères exacts"},
        {"Vingt-neuf caractères exactes", false, "Vingt-neuf caractères exacte…"},
        {"Vingt-neuf caractères exactes", true, "Vingt-neuf caractères exacte… *"},
        {"Court", true, "Court *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Document document = test::open_document(dir_, test::PdfBuilder().page(100, 100).info("Title", c.title).bytes());
        // The rotation serves only to leave the document with an unsaved change.
        if (c.modified) ASSERT_TRUE(test::rotate_page(document, 0, 90));
        EXPECT_EQ(app::tab_title(document), c.shown);
    }
}

TEST_F(TabStrip, InformationTitleWinsOverTheFileName) {
    open("fichier.pdf", 1, "Titre du document");
    // The status line could name the file and make the last check fail for a reason unrelated to
    // the strip.
    s().set_status("");
    frame();
    EXPECT_TRUE(shows("Titre du document"));
    EXPECT_FALSE(shows("fichier.pdf"));
}

TEST_F(TabStrip, ClickOnATitleSwitchesTabs) {
    open("a.pdf");
    open("b.pdf");
    frame();
    click(tab("a.pdf"));
    EXPECT_EQ(active_name(), "a.pdf");
    EXPECT_EQ(s().tabs.active, 0u);
}

TEST_F(TabStrip, CloseButtonAndMiddleClickCloseThatTabOrAskForIt) {
    open("a.pdf");
    // Applies to a.pdf, the active document at this point; it becomes inactive once the others
    // open.
    modify();
    open("b.pdf");
    open("c.pdf");
    frame();
    // Middle click on the modified, inactive tab: the confirmation names that tab.
    click(tab("a.pdf *"), 2);
    ASSERT_TRUE(s().dialog);
    ASSERT_TRUE(s().dialog->is<app::Dialog::CloseTabConfirm>());
    EXPECT_EQ(s().dialog->get<app::Dialog::CloseTabConfirm>()->tab, 0u);
    // Dropping the question leaves a.pdf open, hence two tabs and not one after b.pdf closes.
    s().dialog.reset();

    // The close button, right of the title: the unmodified tab closes at once.
    click(close_button("b.pdf"));
    EXPECT_FALSE(s().dialog);
    ASSERT_EQ(s().tabs.slots.size(), 2u);
    // The active document stays the same although its index moves from 2 to 1.
    EXPECT_EQ(active_name(), "c.pdf");
    frame();
    EXPECT_FALSE(shows("b.pdf"));
}

TEST_F(TabStrip, ContextMenuDetachesOnlyWithTwoTabs) {
    open("a.pdf");
    frame();
    open_popup(tab("a.pdf"), 1);
    ASSERT_TRUE(shows("Ouvrir dans une nouvelle fenêtre"));
    click_text("Ouvrir dans une nouvelle fenêtre");
    // The entry is displayed with a single tab, but choosing it launches nothing.
    EXPECT_EQ(launches, 0);

    open("b.pdf");
    frame();
    open_popup(tab("a.pdf"), 1);
    click_text("Ouvrir dans une nouvelle fenêtre");
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    // Detaching an inactive tab leaves the active document alone.
    EXPECT_EQ(active_name(), "b.pdf");
    EXPECT_EQ(s().texts.status, "Onglet ouvert dans une nouvelle fenêtre.");
}

TEST_F(TabStrip, ContextMenuClosesTheTab) {
    open("a.pdf");
    open("b.pdf");
    frame();
    open_popup(tab("a.pdf"), 1);
    click_text("Fermer l'onglet");
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_EQ(active_name(), "b.pdf");
}

TEST_F(TabStrip, TitleDraggedWellBelowTheStripDetachesItsTab) {
    open("a.pdf");
    open("b.pdf");
    frame();
    const ImVec2 a = tab("a.pdf");
    // The limit is 40 points below the strip: 39 leaves the tab in place, 41 detaches it. The
    // first drag changes nothing in the strip, so the saved position still serves for the second.
    drag(a, ImVec2(a.x, s().tab_bar.rect.bottom + 39));
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(active_name(), "b.pdf");  // a drag is not a click

    drag(a, ImVec2(a.x, s().tab_bar.rect.bottom + 41));
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_EQ(active_name(), "b.pdf");
}

TEST_F(TabStrip, TitleReleasedOutsideTheWindowDetachesItsTab) {
    open("a.pdf");
    open("b.pdf");
    frame();
    // Here the active tab leaves, so the remaining one has to become active.
    drag(tab("b.pdf"), std::nullopt);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(active_name(), "a.pdf");
}

TEST_F(TabStrip, DraggingTheOnlyTabAwayDoesNothing) {
    open("a.pdf");
    frame();
    drag(tab("a.pdf"), std::nullopt);
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(s().tabs.slots.size(), 1u);
}

TEST_F(TabStrip, HideButtonLeavesAButtonThatShowsTheStripAgain) {
    open("a.pdf");
    open("b.pdf");
    // Adds a third tab, which the count on the button must include.
    s().cmd_new();
    frame();
    click_text("–");
    EXPECT_FALSE(s().tab_bar.shown);
    // The click only changes the flag; another frame is needed before the drawn texts reflect it.
    frame();
    EXPECT_FALSE(shows("a.pdf"));
    click_text("Onglets (3)");
    EXPECT_TRUE(s().tab_bar.shown);
    frame();
    EXPECT_TRUE(shows("a.pdf"));
}

TEST_F(TabStrip, PagesDraggedOverATabMakeItTheDropTarget) {
    open("a.pdf", 3);
    open("b.pdf");
    frame();  // the pages panel's selection follows the document from the first frame
    // The drag is written straight into the state, so the test does not depend on the pages panel
    // to start it.
    s().pages_panel.page_drag = pdf::PageDragState{{1}, std::nullopt};
    buttons_[0] = true;  // the drag holds the button down
    frame();
    move(tab("a.pdf"));
    frame();
    EXPECT_EQ(s().tab_bar.dragged_pages_over_tab, std::optional<std::uint64_t>(0));
    ASSERT_TRUE(s().tab_bar.hover);
    EXPECT_EQ(s().tab_bar.hover->tab, 0u);
    // Hovering marks the target without switching to it.
    EXPECT_EQ(active_name(), "b.pdf");
}

}  // namespace
