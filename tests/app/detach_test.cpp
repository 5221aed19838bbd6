#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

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
    return std::unexpected(pdf::AppError::context("lancement de la nouvelle fenêtre", pdf::AppError::from_file_system(missing)));
}

class Detach : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        launched.reset();
        launches = 0;
        s().tabs.launcher = record_launch;
    }
};

TEST_F(Detach, NeedsTwoTabsAndAValidIndex) {
    open("a.pdf");
    s().detach_tab(0);
    open("b.pdf");
    s().detach_tab(2);
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(s().tabs.slots.size(), 2u);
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
    EXPECT_EQ(std::vector<pdf::StateBytes>(launched->undo.begin(), launched->undo.end()), undo);
    EXPECT_EQ(std::vector<pdf::StateBytes>(launched->redo.begin(), launched->redo.end()), redo);
    EXPECT_EQ(launched->path, std::filesystem::canonical(dir_ / "a.pdf").string());
    EXPECT_TRUE(launched->modified);
    EXPECT_EQ(launched->page, 2u);
    EXPECT_EQ(launched->zoom, 1.5f);
    EXPECT_EQ(launched->fit_mode, 2);

    EXPECT_EQ(s().tabs.slots.size(), 1u);  // closed without asking, though modified
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().doc.path()->filename(), "b.pdf");
    EXPECT_EQ(s().texts.status, "Onglet ouvert dans une nouvelle fenêtre.");

    // The receiving window gets the same document and can undo there.
    auto receiver = app::AppState::load(std::nullopt, [](const char*) { return std::optional<std::string>(); });
    ASSERT_TRUE(receiver);
    ASSERT_TRUE(receiver->install_handoff(*launched));
    EXPECT_EQ(receiver->doc.display_name(), "Premier");
    EXPECT_EQ(receiver->view.current_page, 2u);
    EXPECT_TRUE(receiver->doc.modified());
    receiver->cmd_undo();
    EXPECT_EQ(receiver->texts.status, "Annulé.");
    receiver->cmd_redo();
    receiver->cmd_redo();
    EXPECT_EQ(receiver->texts.status, "Rétabli.");
}

TEST_F(Detach, FailedLaunchKeepsTheTabActive) {
    s().tabs.launcher = failing_launch;
    open("a.pdf");
    open("b.pdf");
    s().detach_tab(0);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(s().tabs.slots.size(), 2u);
    EXPECT_EQ(s().tabs.active, 0u);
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
    ASSERT_EQ(s().tabs.slots.size(), 1u);
    ASSERT_EQ(s().jobs.handed_over.size(), 1u);

    s().check_detached_windows();  // still running: nothing happens
    EXPECT_EQ(s().tabs.slots.size(), 1u);

    watch->set(app::DetachedWindowWatch::State::FailedToStart);
    s().check_detached_windows();
    EXPECT_TRUE(s().jobs.handed_over.empty());
    ASSERT_EQ(s().tabs.slots.size(), 2u);
    EXPECT_EQ(s().tabs.active, 1u);
    EXPECT_EQ(s().doc.display_name(), "Premier");
    EXPECT_TRUE(s().doc.modified());
    EXPECT_EQ(*s().doc.snapshot_vec(), present);
    EXPECT_EQ(s().doc.path()->filename(), "a.pdf");
    EXPECT_EQ(s().texts.status, "La nouvelle fenêtre n'a pas pu s'ouvrir : « Premier » est rouvert ici.");
}

TEST_F(Detach, ClosedWindowLetsTheTabGo) {
    open("a.pdf");
    open("b.pdf");
    s().detach_tab(0);
    watch->set(app::DetachedWindowWatch::State::Closed);
    s().check_detached_windows();
    EXPECT_TRUE(s().jobs.handed_over.empty());
    EXPECT_EQ(s().tabs.slots.size(), 1u);
}

TEST_F(Detach, ShownWindowLetsTheBytesGoAtOnce) {
    open("a.pdf");
    open("b.pdf");
    s().detach_tab(0);
    ASSERT_EQ(s().jobs.handed_over.size(), 1u);
    watch->set(app::DetachedWindowWatch::State::Shown);
    s().check_detached_windows();
    EXPECT_TRUE(s().jobs.handed_over.empty());
    EXPECT_EQ(s().tabs.slots.size(), 1u);
}

// Real second instances: small programs that read the record, then answer through their input as
// a window that showed the document does, or end without answering, with various exit codes. What
// the first window keeps goes once the answer arrives; without it the tab comes back, whatever
// the exit code.
std::filesystem::path second_instance;

pdf::Result<std::shared_ptr<app::DetachedWindowWatch>> launch_second_instance(const app::HandoffRecord& record) {
    return app::send_handoff_to(second_instance, record);
}

TEST_F(Detach, WhatIsKeptFollowsTheSecondInstancesAnswer) {
    struct Case {
        const char* name;
        const char* script;  // after the record was read
        bool answers;
    };
    // The answer goes back through standard input; the program then lives on until told to end.
    const Case cases[] = {
        {"answers and stays", "printf '\\001' >&0\nwhile [ ! -e \"$0.end\" ]; do sleep 0.02; done\n", true},
        {"answers and fails later", "printf '\\001' >&0\nwhile [ ! -e \"$0.end\" ]; do sleep 0.02; done\nexit 1\n", true},
        {"ends without answering", "exit 0\n", false},
        {"start-up failure", "exit 1\n", false},
        {"killed before answering", "kill -9 $$\n", false},
        {"answers something else", "printf 'x' >&0\nexit 0\n", false},
    };
    s().tabs.launcher = launch_second_instance;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        second_instance = dir_ / "second-instance";
        {
            std::ofstream script(second_instance);
            script << "#!/bin/sh\ncat >/dev/null\n" << c.script;
        }
        std::filesystem::permissions(second_instance, std::filesystem::perms::owner_all);
        std::filesystem::remove(dir_ / "second-instance.end");
        ++round;
        open("a" + std::to_string(round) + ".pdf", 2, "Premier");
        modify();
        open("b" + std::to_string(round) + ".pdf");
        const std::size_t tabs = s().tabs.slots.size();
        s().detach_tab(tabs - 2);
        ASSERT_FALSE(s().dialog) << error_shown();
        ASSERT_EQ(s().tabs.slots.size(), tabs - 1);
        ASSERT_EQ(s().jobs.handed_over.size(), 1u);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!s().jobs.handed_over.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            s().check_detached_windows();
        }
        EXPECT_TRUE(s().jobs.handed_over.empty());
        if (c.answers) {
            // Let go while the second instance still runs; nothing comes back when it ends.
            EXPECT_EQ(s().tabs.slots.size(), tabs - 1);
            std::ofstream(dir_ / "second-instance.end").put('\n');
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            s().check_detached_windows();
            EXPECT_EQ(s().tabs.slots.size(), tabs - 1);
        } else {
            ASSERT_EQ(s().tabs.slots.size(), tabs);
            EXPECT_EQ(s().doc.display_name(), "Premier");
            EXPECT_TRUE(s().doc.modified());
        }
    }
}

}  // namespace
