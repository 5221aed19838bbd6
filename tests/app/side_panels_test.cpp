// The side panels in whole frames: handles, the search section's Enter rule, the outline's
// context menu and the comment list.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "controls/chrome_frames.h"
#include "controls/side_panels.h"
#include "support/key_input.h"
#include "support/outline_builder.h"

namespace {

using platform::Key;

// Helpers that act as a user would, by finding drawn text and sending input frame by frame.
class SidePanels : public test::ChromeFrames {
protected:
    // The leftmost place `wanted` was drawn last frame.
    ImVec2 leftmost(std::string_view wanted) {
        // Arrow glyphs can appear more than once in a frame, so the smallest left edge decides
        // which one is meant.
        auto found = test::drawn_texts(wanted);
        EXPECT_FALSE(found.empty()) << wanted;
        // EXPECT does not stop the helper, and min_element on an empty list would give an iterator
        // that must not be dereferenced. A point off the window lets the test go on to fail
        // normally.
        if (found.empty()) return ImVec2(-100, -100);
        return std::min_element(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.min.x < b.min.x; })
            ->centre();
    }
    // Sends one text event per char within a single frame. Each char is taken as a whole code
    // point, so the text must be ASCII.
    void type(std::string_view text) {
        std::vector<platform::InputEvent> events;
        for (char c : text) events.push_back(platform::TextEvent{static_cast<char32_t>(c)});
        frame(events);
    }
    // Press and release go in separate frames, so that a second call counts as a new key press.
    void enter() {
        frame({test::press(Key::Enter)});
        frame({test::release(Key::Enter)});
    }
};

TEST_F(SidePanels, HandlesCollapseAndReopenEachPanel) {
    s().panels.right = true;
    // The page area is measured while drawing, so frames must pass before it reflects a change of
    // panel state.
    frames(2);
    EXPECT_FLOAT_EQ(s().page_view.area.left, app::kLeftPanelWidth);
    click(leftmost("<"));
    EXPECT_FALSE(s().panels.left);
    frames(2);
    // A collapsed panel keeps a narrow strip, where the handle that reopens it stands.
    EXPECT_FLOAT_EQ(s().page_view.area.left, app::kCollapsedPanelWidth);
    const ImVec2 handle = leftmost(">");
    EXPECT_LT(handle.x, app::kCollapsedPanelWidth);
    click(handle);
    EXPECT_TRUE(s().panels.left);

    // The right one: its handle stands left of its inner edge.
    frames(2);
    // The page area ends where the right panel begins, which tells that panel's handle from an
    // arrow drawn further right, inside the panel.
    const float right_edge = s().page_view.area.right;
    auto arrows = test::drawn_texts(">");
    const auto right = std::find_if(arrows.begin(), arrows.end(), [&](const auto& t) { return t.min.x < right_edge; });
    ASSERT_NE(right, arrows.end());
    click(right->centre());
    EXPECT_FALSE(s().panels.right);
}

TEST_F(SidePanels, EnterTwiceSearchesOnceThenStepsAndASearchWithoutHitsEmptiesTheList) {
    test::PdfBuilder builder;
    // One occurrence on each of three pages gives exactly three hits to step through.
    for (int i = 0; i < 3; ++i) builder.page(300, 300).text("mot", 20, 200);
    s().open_path(builder.write(dir_ / "mots.pdf"));
    s().search.request = true;
    frames(2);
    EXPECT_TRUE(shows("Recherche"));
    type("mot");
    enter();
    // Thirty seconds is the time allowed for the search, not a fixed wait.
    s().continue_search(std::chrono::seconds(30));  // the worker's hits, to its end
    frames(2);
    ASSERT_EQ(s().view.search_results.size(), 3u);
    // The index counts from 0 while the label counts from 1: index 0 is shown as "1/3".
    EXPECT_EQ(s().view.shown_search_result, 0u);
    EXPECT_TRUE(shows("1/3 résultat(s)"));
    enter();  // same text: the next hit
    EXPECT_EQ(s().view.shown_search_result, 1u);
    frames(2);
    // The field still holds "mot" and the focus, so this one letter makes the query "mots".
    type("s");  // another text: a new search, which finds nothing
    enter();
    s().continue_search(std::chrono::seconds(30));
    frames(2);
    // The hits of "mot" are not listed under "mots".
    EXPECT_EQ(s().texts.status, "Aucun résultat.");
    EXPECT_EQ(s().search.last_query, "mots");
    EXPECT_TRUE(s().view.search_results.empty());
    // Before the second search the counter stood on the second of three hits; it must not survive
    // the list it described.
    EXPECT_FALSE(shows("2/3 résultat(s)"));

    click_text("Fermer");
    EXPECT_FALSE(s().search.section_shown);
    // Closing hides the section but keeps what was typed.
    EXPECT_EQ(s().search.text, "mots");
}

TEST_F(SidePanels, SubBookmarkFromARowsMenu) {
    s().open_path([&] {
        const auto path = dir_ / "signets.pdf";
        // "Un" goes to page index 0 and has a child going to index 2; "Deux" is the second
        // top-level entry and goes to index 1.
        const pdf::Bytes bytes = test::with_outline({{"Un", 0, {{"Un-un", 2, {}}}}, {"Deux", 1, {}}});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }());
    s().view.left_panel_tab = app::LeftPanelTab::Outline;
    frames(2);
    EXPECT_TRUE(shows("Un-un"));
    open_popup(text("Deux"), 1);
    click_text("Ajouter un sous-signet…");
    ASSERT_TRUE(s().dialog);
    const auto* bookmark = s().dialog->get<app::Dialog::Bookmark>();
    // get returns null when the open dialog is of another kind, so this also proves which dialog
    // the menu opened.
    ASSERT_NE(bookmark, nullptr);
    ASSERT_TRUE(bookmark->draft.parent);
    EXPECT_EQ(bookmark->draft.parent->title, "Deux");
    // The path counts among siblings, not visible rows: "Deux" is the third row when the child is
    // shown, yet its path is {1}.
    EXPECT_EQ(bookmark->draft.parent->index_path, (std::vector<std::size_t>{1}));
    // The proposed title does not come from the parent's destination, which is page 2.
    EXPECT_EQ(bookmark->draft.title, "Page 1");
}

TEST_F(SidePanels, CommentRowSelectsItsAnnotation) {
    s().open_path(test::PdfBuilder()
                      .page(300, 300)
                      .page(300, 300)
                      .annotation("<< /Type /Annot /Subtype /Text /Rect [10 10 28 28] /Contents (a ## b %s) >>")
                      .write(dir_ / "notes.pdf"));
    s().view.left_panel_tab = app::LeftPanelTab::Comments;
    frames(2);
    // ImGui hides what follows "##" in a label and reads "%s" as a format in its text calls.
    // Finding the whole string shows that the comment's contents are drawn literally.
    click_text("p.2 — Note : a ## b %s");
    ASSERT_TRUE(s().view.selected_annotation);
    // The row's "p.2" is page index 1, and selecting the annotation also brings the view to that
    // page.
    EXPECT_EQ(s().view.selected_annotation->page, 1u);
    EXPECT_EQ(s().view.current_page, 1u);
}

}  // namespace

namespace {

// A click on a bookmark goes to its page, or says why it goes nowhere: a bookmark whose page was
// deleted lost its destination with it.
TEST_F(SidePanels, BookmarkClickGoesToItsPageOrSaysWhyNot) {
    s().open_path([&] {
        const auto path = dir_ / "signets.pdf";
        const pdf::Bytes bytes = test::with_outline({{"Deux", 1, {}}, {"Perdu", std::nullopt, {}}, {"Ailleurs", std::nullopt, {}}},
                                                    [](QPDF& q) {
                                                        // /Last is the last top-level bookmark, "Ailleurs".
                                                        // Giving it a web action separates a destination of
                                                        // an unsupported kind from "Perdu", which has none
                                                        // at all.
                                                        q.getRoot().getKey("/Outlines").getKey("/Last").replaceKey(
                                                            "/A", QPDFObjectHandle::parse("<< /S /URI /URI (https://exemple.fr) >>"));
                                                    });
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }());
    s().view.left_panel_tab = app::LeftPanelTab::Outline;
    frames(2);
    // The two failing rows come first, so the page staying at 0 shows that they did not move the
    // view, and the last row then makes a real jump.
    const struct Case {
        const char* row;
        std::uint64_t page;
        const char* status;
    } cases[] = {
        {"Perdu", 0, "La page de ce signet n'existe plus."},
        {"Ailleurs", 0, "Destination de signet non prise en charge dans cette version."},
        // The jump that works replaces the message of the one before.
        {"Deux", 1, "Signet : page 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        click_text(c.row);
        frames(1);
        EXPECT_EQ(s().view.current_page, c.page);
        EXPECT_EQ(s().texts.status, c.status);
    }
}

}  // namespace
