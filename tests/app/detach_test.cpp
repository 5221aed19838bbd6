#include <gtest/gtest.h>

#include "support/app_state_fixture.h"

namespace {

// What the launcher was given (a launcher is a plain function: it cannot capture).
std::optional<app::HandoffRecord> launched;
int launches = 0;

std::shared_ptr<app::DetachedWindowWatch> watch;

pdf::Result<std::shared_ptr<app::DetachedWindowWatch>> record_launch(const app::HandoffRecord& record) {
    ++launches;
    launched = record;
    watch = std::make_shared<app::DetachedWindowWatch>();
    return watch;
}

pdf::Result<std::shared_ptr<app::DetachedWindowWatch>> failing_launch(const app::HandoffRecord&) {
    ++launches;
    const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
    return std::unexpected(AppError::context("lancement de la nouvelle fenêtre", AppError::from_file_system(missing)));
}

class Detach : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        launched.reset();
        launches = 0;
        s().tab_launcher = record_launch;
    }
};

TEST_F(Detach, NeedsTwoTabsAndAValidIndex) {
    open("a.pdf");
    s().detach_tab(0);
    open("b.pdf");
    s().detach_tab(2);
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(s().tabs.size(), 2u);
}

TEST_F(Detach, HandsTheTabWithItsHistoryOverAndClosesIt) {
    open("a.pdf", 3, "Premier");
    modify();
    modify();
    s().cmd_undo();  // one undo step and one redo step
    ASSERT_EQ(s().doc.undo_stack().size(), 1u);
    ASSERT_EQ(s().doc.redo_stack().size(), 1u);
    s().view.current_page = 2;
    s().view.zoom = 1.5f;
    s().view.fit_mode = app::FitMode::Page;
    const auto undo = s().doc.undo_stack();
    const auto redo = s().doc.redo_stack();
    const auto present = *s().doc.snapshot_vec();
    open("b.pdf");

    s().detach_tab(0);
    ASSERT_EQ(launches, 1);
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->pdf, present);
    EXPECT_EQ(launched->undo, undo);
    EXPECT_EQ(launched->redo, redo);
    EXPECT_EQ(launched->path, std::filesystem::canonical(dir_ / "a.pdf").string());
    EXPECT_TRUE(launched->modified);
    EXPECT_EQ(launched->page, 2u);
    EXPECT_EQ(launched->zoom, 1.5f);
    EXPECT_EQ(launched->fit_mode, 2);

    EXPECT_EQ(s().tabs.size(), 1u);  // closed without asking, though modified
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().doc.path()->filename(), "b.pdf");
    EXPECT_EQ(s().status, "Onglet ouvert dans une nouvelle fenêtre.");

    // The receiving window gets the same document and can undo there.
    auto receiver = app::AppState::load(std::nullopt, [](const char*) { return std::optional<std::string>(); });
    ASSERT_TRUE(receiver);
    ASSERT_TRUE(receiver->install_handoff(*launched));
    EXPECT_EQ(receiver->doc.display_name(), "Premier");
    EXPECT_EQ(receiver->view.current_page, 2u);
    EXPECT_TRUE(receiver->doc.modified());
    receiver->cmd_undo();
    EXPECT_EQ(receiver->status, "Annulé.");
    receiver->cmd_redo();
    receiver->cmd_redo();
    EXPECT_EQ(receiver->status, "Rétabli.");
}

TEST_F(Detach, FailedLaunchKeepsTheTabActive) {
    s().tab_launcher = failing_launch;
    open("a.pdf");
    open("b.pdf");
    s().detach_tab(0);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(s().tabs.size(), 2u);
    EXPECT_EQ(s().active_tab, 0u);
    EXPECT_EQ(error_shown(), "Ouverture dans une nouvelle fenêtre impossible : lancement de la nouvelle fenêtre");
}

TEST_F(Detach, UntitledDocumentGoesWithoutAPath) {
    s().cmd_new();
    s().detach_tab(0);
    ASSERT_TRUE(launched);
    EXPECT_FALSE(launched->path);
    EXPECT_FALSE(launched->modified);
    EXPECT_TRUE(launched->undo.empty());
    EXPECT_TRUE(launched->redo.empty());
}

// A second instance that fails to start (exit code 1: an unreadable record, no window) gives the
// tab back, with its state, path and unsaved changes; one that ran and closed lets it go.
TEST_F(Detach, TabComesBackWhenTheNewWindowFailsToStart) {
    open("a.pdf", 2, "Premier");
    modify();
    const auto present = *s().doc.snapshot_vec();
    open("b.pdf");
    s().detach_tab(0);
    ASSERT_EQ(s().tabs.size(), 1u);
    ASSERT_EQ(s().handed_over.size(), 1u);

    s().check_detached_windows();  // still running: nothing happens
    EXPECT_EQ(s().tabs.size(), 1u);

    watch->set(app::DetachedWindowWatch::State::FailedToStart);
    s().check_detached_windows();
    EXPECT_TRUE(s().handed_over.empty());
    ASSERT_EQ(s().tabs.size(), 2u);
    EXPECT_EQ(s().active_tab, 1u);
    EXPECT_EQ(s().doc.display_name(), "Premier");
    EXPECT_TRUE(s().doc.modified());
    EXPECT_EQ(*s().doc.snapshot_vec(), present);
    EXPECT_EQ(s().doc.path()->filename(), "a.pdf");
    EXPECT_EQ(s().status, "La nouvelle fenêtre n'a pas pu s'ouvrir : « Premier » est rouvert ici.");
}

TEST_F(Detach, ClosedWindowLetsTheTabGo) {
    open("a.pdf");
    open("b.pdf");
    s().detach_tab(0);
    watch->set(app::DetachedWindowWatch::State::Closed);
    s().check_detached_windows();
    EXPECT_TRUE(s().handed_over.empty());
    EXPECT_EQ(s().tabs.size(), 1u);
}

TEST(DetachedWindowEnd, OnlyTheStartUpFailureCodeGivesTheTabBack) {
    struct Case {
        int wait_status;
        app::DetachedWindowWatch::State want;
    };
    const Case cases[] = {
        {0, app::DetachedWindowWatch::State::Closed},            // exit 0: closed normally
        {1 << 8, app::DetachedWindowWatch::State::FailedToStart},  // exit 1
        {2 << 8, app::DetachedWindowWatch::State::Closed},
        {9, app::DetachedWindowWatch::State::Closed},  // killed: it may have shown the document long ago
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait_status);
        EXPECT_EQ(app::detached_window_end(c.wait_status), c.want);
    }
}

}  // namespace
