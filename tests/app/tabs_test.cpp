/*
 * Opens real files in an AppState and checks which parts of the state belong to a tab and which to
 * the window. The active tab is held in s.doc, s.view and s.work with its slot vacant; opening or
 * switching parks it in its slot and brings another one in. The tool and the status message stay
 * put through a switch, while an edit in progress is dropped. Files are recognised by their
 * canonical path, however they are spelled.
 */
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using app::AppState;

class Tabs : public testing::Test {
protected:
    // The environment lookup answers nothing for every name, so no variable of the machine running
    // the tests reaches the state. load can fail, hence the optional member that is filled only
    // after the check. Both files have three pages, which the tests need in order to stand on page
    // index 2.
    void SetUp() override {
        auto state = AppState::load(std::nullopt, [](const char*) { return std::optional<std::string>(); });
        ASSERT_TRUE(state);
        state_.emplace(std::move(*state));
        test::PdfBuilder builder;
        builder.page(300, 300).page(300, 300).page(300, 300);
        builder.write(dir_ / "a.pdf");
        builder.write(dir_ / "b.pdf");
    }

    test::TempDir dir_;
    std::optional<AppState> state_;
};

// The first file takes over the blank tab, so one slot remains; the second adds a slot. The recent
// list has the newest file first.
TEST_F(Tabs, OpeningLoadsTheUntouchedUntitledTabThenAddsTabs) {
    AppState& s = *state_;
    s.open_path(dir_ / "a.pdf");
    EXPECT_EQ(s.tabs.slots.size(), 1u);
    EXPECT_EQ(s.texts.status, "Ouvert : " + (dir_ / "a.pdf").string());
    s.open_path(dir_ / "b.pdf");
    ASSERT_EQ(s.tabs.slots.size(), 2u);
    EXPECT_EQ(s.tabs.active, 1u);
    EXPECT_FALSE(s.tabs.slots[1]);  // the active slot is vacant
    ASSERT_TRUE(s.tabs.slots[0]);
    EXPECT_EQ(*s.tabs.slots[0]->document.path(), fs::canonical(dir_ / "a.pdf"));
    EXPECT_EQ(*s.doc.path(), fs::canonical(dir_ / "b.pdf"));
    EXPECT_EQ(s.config.recent, (std::vector<fs::path>{fs::canonical(dir_ / "b.pdf"), fs::canonical(dir_ / "a.pdf")}));
}

TEST_F(Tabs, OpeningAFileAlreadyOpenSwitchesToItsTab) {
    AppState& s = *state_;
    s.open_path(dir_ / "a.pdf");
    s.open_path(dir_ / "b.pdf");
    // The doubled slash and the dot name the same file, but a comparison of the strings as given
    // would miss it and open a second tab.
    const fs::path other_spelling = dir_.path().string() + "//./a.pdf";
    s.open_path(other_spelling);
    EXPECT_EQ(s.tabs.slots.size(), 2u);
    EXPECT_EQ(s.tabs.active, 0u);
    EXPECT_EQ(*s.doc.path(), fs::canonical(dir_ / "a.pdf"));
    EXPECT_EQ(s.texts.status, "Déjà ouvert : " + other_spelling.string());
}

// A failed open must leave no trace but the dialog: the blank tab, the first status message and
// the empty recent list are all as they were.
TEST_F(Tabs, FailedOpenKeepsTheTabsAndShowsTheError) {
    AppState& s = *state_;
    s.open_path(dir_ / "missing.pdf");
    EXPECT_EQ(s.tabs.slots.size(), 1u);
    EXPECT_FALSE(s.doc.path());
    ASSERT_TRUE(s.dialog);
    const auto* error = s.dialog->get<app::Dialog::Error>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message.starts_with("Ouverture impossible : ")) << error->message;
    EXPECT_EQ(s.texts.status, "Prêt.");
    EXPECT_TRUE(s.config.recent.empty());
}

TEST_F(Tabs, SwitchingExchangesEachTabsViewButKeepsTheWindowsState) {
    AppState& s = *state_;
    s.open_path(dir_ / "a.pdf");
    s.view.current_page = 2;
    s.view.zoom = 2.5f;
    s.view.left_panel_tab = app::LeftPanelTab::Comments;
    s.open_path(dir_ / "b.pdf");
    EXPECT_EQ(s.view.current_page, 0u);
    EXPECT_EQ(s.view.zoom, 1.0f);
    EXPECT_EQ(s.view.left_panel_tab, app::LeftPanelTab::Pages);

    // The tool, the message and the edit are set while b is active, so what is found after the
    // switch shows what followed the window and what was dropped.
    s.tools.tool = app::Tool::Ink;
    s.set_status("Statut");
    s.work.paragraph_edit.emplace();
    s.switch_tab(0);
    EXPECT_EQ(s.tabs.active, 0u);
    EXPECT_EQ(s.view.current_page, 2u);
    EXPECT_EQ(s.view.zoom, 2.5f);
    EXPECT_EQ(s.view.left_panel_tab, app::LeftPanelTab::Comments);
    EXPECT_EQ(s.view.scroll_request, 2u);
    EXPECT_EQ(s.view.repaint_frames, 30);
    EXPECT_FALSE(s.work.paragraph_edit);  // dropped on a switch
    EXPECT_EQ(s.tools.tool, app::Tool::Ink);
    EXPECT_EQ(s.texts.status, "Statut");

    // The active tab and an index past the end change nothing.
    s.view.repaint_frames = 0;
    // repaint_frames was just set to 0 as a marker, since a real switch would set it to 30 again.
    s.switch_tab(0);
    s.switch_tab(9);
    EXPECT_EQ(s.view.repaint_frames, 0);
    EXPECT_EQ(s.tabs.active, 0u);
}

TEST_F(Tabs, ADocumentLoadedIntoTheUntouchedTabStartsItsViewAndWorkAfresh) {
    AppState& s = *state_;
    // Work begun on the blank document: new text being typed and a selected image.
    s.begin_new_text(50, 100, std::nullopt, false);
    ASSERT_TRUE(s.work.paragraph_edit);
    // The selection carries the current generation, so it is valid for the blank document and has
    // to be cleared by the load itself.
    s.work.selected_image = app::SelectedImage{{10, 10, 40, 40}, 0, 0, s.doc.generation()};
    s.view.annotation_colour = pdf::Rgb{200, 10, 10};
    s.view.zoom = 3.0f;

    // Text still being typed has not changed the document, so the tab counts as untouched and is
    // reused: the slot count stays at 1.
    s.open_path(dir_ / "a.pdf");
    ASSERT_EQ(s.tabs.slots.size(), 1u);
    EXPECT_EQ(*s.doc.path(), fs::canonical(dir_ / "a.pdf"));
    // Nothing of the blank document's work follows into the file that replaced it.
    EXPECT_FALSE(s.work.paragraph_edit);
    EXPECT_FALSE(s.work.selected_image);
    EXPECT_EQ(s.view.zoom, 1.0f);
    // The colour chosen in the tab stays with the tab.
    EXPECT_EQ(s.view.annotation_colour, (pdf::Rgb{200, 10, 10}));
}

// The index of the active tab must lead to s.doc itself, since its slot is vacant; the pointer
// comparison checks that it is no copy. An index past the end gives null.
TEST_F(Tabs, EachTabsDocumentIsFoundByItsIndex) {
    AppState& s = *state_;
    s.open_path(dir_ / "a.pdf");
    s.open_path(dir_ / "b.pdf");
    ASSERT_EQ(s.tabs.active, 1u);
    ASSERT_TRUE(s.tab_document(0));
    EXPECT_EQ(*s.tab_document(0)->path(), fs::canonical(dir_ / "a.pdf"));
    EXPECT_EQ(s.tab_document(1), &s.doc);
    EXPECT_EQ(s.tab_document(2), nullptr);
}

}  // namespace
