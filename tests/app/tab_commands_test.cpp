/*
 * Drives the tab commands of an AppState directly, without drawing a frame, and checks the tabs,
 * the active document, the status message and the dialog after each. The active tab's document
 * lives in s().doc while its slot in tabs.slots is vacant; the other tabs are parked in their
 * slots. Switching, opening and closing therefore move documents and views between the two places,
 * and the tests read them accordingly. Closing has two entries: request_close_tab may stop to ask,
 * close_tab acts at once.
 */
#include <gtest/gtest.h>

#include "support/app_state_fixture.h"

namespace {

namespace fs = std::filesystem;

class TabCommands : public test::StateTest {
protected:
    // The file names of the tabs' documents, in strip order.
    std::vector<std::string> tab_names() {
        // The vacant slot holds nothing to dereference, so the active index must be read from
        // s().doc instead. An untitled document has no path and gives an empty name, which keeps
        // the list as long as the strip.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < s().tabs.slots.size(); ++i) {
            const Document& d = i == s().tabs.active ? s().doc : s().tabs.slots[i]->document;
            names.push_back(d.path() ? d.path()->filename().string() : "");
        }
        return names;
    }
    std::string active_name() { return s().doc.path() ? s().doc.path()->filename().string() : ""; }
};

// After the active tab closes, its right neighbour takes over the same index: closing 1 of a, b, c
// leaves c at 1. With no right neighbour the left one takes over, so closing 2 leaves b at 1.
// Closing an inactive tab keeps the document but may shift its index: with c active at 2, closing
// 0 leaves c active at 1.
TEST_F(TabCommands, ClosingATabActivatesItsRightNeighbourElseItsLeft) {
    struct Case {
        std::string name;
        std::size_t active;
        std::size_t closed;
        std::vector<std::string> left;
        std::string now_active;
        std::size_t now_index;
    };
    const Case cases[] = {
        {"active middle", 1, 1, {"a.pdf", "c.pdf"}, "c.pdf", 1},
        {"active last", 2, 2, {"a.pdf", "b.pdf"}, "b.pdf", 1},
        {"active first", 0, 0, {"b.pdf", "c.pdf"}, "b.pdf", 0},
        {"left of the active", 2, 0, {"b.pdf", "c.pdf"}, "c.pdf", 1},
        {"right of the active", 0, 2, {"a.pdf", "b.pdf"}, "a.pdf", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, so it is called again by hand here. Without it
        // the tabs of one case would still be open in the next and the indices in the table would
        // be wrong.
        SetUp();
        open("a.pdf");
        open("b.pdf");
        open("c.pdf");
        s().switch_tab(c.active);
        // A marker: closing one of several tabs must not write a message of its own.
        s().set_status("avant");
        s().close_tab(c.closed);
        EXPECT_EQ(tab_names(), c.left);
        EXPECT_EQ(active_name(), c.now_active);
        EXPECT_EQ(s().tabs.active, c.now_index);
        EXPECT_FALSE(s().tabs.slots[s().tabs.active]);  // the active slot stays the vacant one
        EXPECT_EQ(s().texts.status, "avant");
    }
}

// The strip is never left empty: the closed document is replaced by an untitled one of one page,
// and the view goes back to page 0. close_tab does not ask even though the document is modified;
// that question belongs to request_close_tab.
TEST_F(TabCommands, ClosingTheOnlyTabLeavesABlankDocument) {
    open("a.pdf", 3);
    modify();
    s().view.current_page = 2;
    const auto recent = s().config.recent;
    s().close_tab(0);
    EXPECT_EQ(s().tabs.slots.size(), 1u);
    EXPECT_FALSE(s().doc.path());
    EXPECT_FALSE(s().doc.modified());
    EXPECT_EQ(s().doc.page_count(), 1u);
    EXPECT_EQ(s().view.current_page, 0u);
    EXPECT_EQ(s().texts.status, "Document fermé.");
    EXPECT_EQ(s().config.recent, recent);
    s().close_tab(1);  // past the end: nothing
    EXPECT_EQ(s().tabs.slots.size(), 1u);
}

// The modified document is parked in slot 1 when the request comes, so the check has to look at
// that tab's document and not at the active one. The dialog carries the tab's index, and the tab
// stays open meanwhile.
TEST_F(TabCommands, RequestToCloseAModifiedTabAsksFirst) {
    open("a.pdf");
    open("b.pdf");
    modify();
    s().switch_tab(0);
    s().request_close_tab(1);
    ASSERT_TRUE(s().dialog);
    const auto* confirm = s().dialog->get<app::Dialog::CloseTabConfirm>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->tab, 1u);
    EXPECT_EQ(s().tabs.slots.size(), 2u);

    s().dialog.reset();
    s().request_close_tab(0);  // not modified: closed at once
    EXPECT_EQ(tab_names(), std::vector<std::string>{"b.pdf"});
    EXPECT_FALSE(s().dialog);
}

// The link and its target resolve to one file, so no third tab appears. The message repeats the
// path as it was asked for, while the recent list holds the resolved one.
TEST_F(TabCommands, OpeningAFileOpenThroughALinkSwitchesToIt) {
    open("a.pdf");
    open("b.pdf");
    fs::create_symlink(dir_ / "a.pdf", dir_ / "lien.pdf");
    s().open_path(dir_ / "lien.pdf");
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    EXPECT_EQ(active_name(), "a.pdf");
    EXPECT_EQ(s().texts.status, "Déjà ouvert : " + (dir_ / "lien.pdf").string());
    EXPECT_EQ(s().config.recent.front(), fs::canonical(dir_ / "a.pdf"));
}

// An open reuses the current tab only if nothing could be lost. After an edit and its undo the
// pages are as before, but loading a file there would throw away the redo step, so a second tab is
// added.
TEST_F(TabCommands, OnlyAnUntouchedUntitledTabIsReused) {
    struct Case {
        std::string name;
        std::function<void(test::StateTest&)> touch;
        std::size_t tabs;
    };
    const Case cases[] = {
        {"untouched", [](test::StateTest&) {}, 1},
        {"one edit", [](test::StateTest& t) { t.modify(); }, 2},
        {"one edit undone (a redo step remains)",
         [](test::StateTest& t) {
             t.modify();
             t.s().cmd_undo();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.touch(*this);
        s().open_path(pdf("a.pdf"));
        EXPECT_EQ(s().tabs.slots.size(), c.tabs);
        EXPECT_EQ(active_name(), "a.pdf");
        EXPECT_EQ(s().texts.status, "Ouvert : " + (dir_ / "a.pdf").string());
    }
}

TEST_F(TabCommands, NewDocumentInANewTab) {
    open("a.pdf");
    s().dialog = app::Dialog(app::Dialog::About{});
    s().cmd_new();
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    EXPECT_EQ(s().tabs.active, 1u);
    EXPECT_FALSE(s().doc.path());
    EXPECT_EQ(s().doc.page_count(), 1u);
    EXPECT_FALSE(s().dialog);  // a new tab closes the open dialog
    EXPECT_EQ(s().texts.status, "Nouveau document A4.");
}

// Selections and annotation references hold page indices, which may point at other pages once
// pages are added, removed or moved. They are dropped, and a scroll to the current page, here 2,
// is requested.
TEST_F(TabCommands, AfterAPageChangeThePageBoundViewIsReset) {
    open("a.pdf", 3);
    s().view.current_page = 2;
    s().view.page_selection = {0, 1};
    s().view.page_selection_anchor = 0;
    s().view.selected_annotation = app::AnnotationRef{2, 1};
    s().after_page_change();
    EXPECT_TRUE(s().view.page_selection.empty());
    EXPECT_FALSE(s().view.page_selection_anchor);
    EXPECT_FALSE(s().view.selected_annotation);
    EXPECT_EQ(s().view.scroll_request, 2u);
}

TEST_F(TabCommands, EachTabKeepsItsOwnView) {
    open("a.pdf", 4);
    s().view.current_page = 3;
    s().view.fit_mode = app::FitMode::Page;
    // Redaction zones and search results are both filled in before leaving the tab, because they
    // are treated differently: the results come back on return, the zones do not.
    s().view.pending_redactions = {{1, {}}};
    s().view.search_results = {{"x", 0, {}}};
    open("b.pdf", 2);
    EXPECT_EQ(s().view.current_page, 0u);
    EXPECT_TRUE(s().view.pending_redactions.empty());
    EXPECT_TRUE(s().view.search_results.empty());
    s().switch_tab(0);
    EXPECT_EQ(s().view.current_page, 3u);
    EXPECT_EQ(s().view.fit_mode, app::FitMode::Page);
    // Redaction zones not applied are not kept for a return to the tab.
    EXPECT_TRUE(s().view.pending_redactions.empty());
    EXPECT_EQ(s().view.search_results.size(), 1u);
}

// Two pages of four go to a new tab, with no path and already marked modified, so a close request
// asks although the user has edited nothing there.
TEST_F(TabCommands, ExtractedPagesOpenInANewModifiedTab) {
    open("a.pdf", 4);
    s().extract_pages_to_tab({3, 1});
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    EXPECT_EQ(s().doc.page_count(), 2u);
    EXPECT_FALSE(s().doc.path());
    EXPECT_TRUE(s().doc.modified());  // no file holds these pages: closing asks
    EXPECT_EQ(s().texts.status, "2 page(s) extraite(s) dans un nouvel onglet.");
    s().request_close_tab(1);
    EXPECT_TRUE(s().dialog && s().dialog->is<app::Dialog::CloseTabConfirm>());

    s().dialog.reset();
    s().switch_tab(0);
    // An empty selection and unreadable bytes both end in an error dialog, and neither may leave a
    // tab behind: the count stays at 2.
    s().extract_pages_to_tab({});
    EXPECT_EQ(error_shown(), "Extraction impossible : Aucune page sélectionnée.");
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    s().open_pdf_bytes_in_tab(pdf::to_bytes("pas un PDF"), 1);
    EXPECT_TRUE(error_shown().starts_with("Extraction impossible : "));
    EXPECT_EQ(s().tabs.slots.size(), 2u);
}

}  // namespace
