#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/handoff.h"
#include "support/temp_dir.h"

namespace {

app::HandoffRecord record_of_size(std::size_t bytes) {
    app::HandoffRecord record;
    record.pdf = pdf::Bytes(bytes, 'x');
    return record;
}

TEST(SendHandoff, ProgramThatCannotStart) {
    auto sent = app::send_handoff_to("/nonexistent/pdf-zoxa", record_of_size(10));
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message(), "lancement de la nouvelle fenêtre");
    ASSERT_NE(sent.error().cause(), nullptr);
}

// A window that ends before it has read everything: the sender reports it (this test process does
// not ignore SIGPIPE, so a signal would end it instead).
TEST(SendHandoff, ChildThatEndsEarly) {
    // Far more than a pipe holds: the writer must meet the closed pipe.
    auto sent = app::send_handoff_to("/bin/false", record_of_size(8 << 20));
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message(), "envoi du document à la nouvelle fenêtre");
    ASSERT_NE(sent.error().cause(), nullptr);
    EXPECT_EQ(sent.error().cause()->kind(), pdf::AppError::Kind::FileSystem);
}

// What the reader would refuse is not sent at all: the sender's tab would be closed for nothing.
TEST(SendHandoff, RefusesWhatTheReaderWouldRefuse) {
    app::HandoffRecord record = record_of_size(10);
    record.undo.resize(app::kHandoffMaxSnapshots + 1);
    auto sent = app::send_handoff_to("/nonexistent/pdf-zoxa", record);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message(), "transfert trop volumineux");
}

// The waiter reports the end of the second instance: a program that reads the whole record and
// exits with the start-up failure code.
TEST(SendHandoff, WaiterReportsAWindowThatFailedToStart) {
    test::TempDir dir;
    const auto program = dir / "failing-window";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\ncat >/dev/null\nexit 1\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    auto sent = app::send_handoff_to(program, record_of_size(1000));
    ASSERT_TRUE(sent) << sent.error().full_message();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((*sent)->state() == app::DetachedWindowWatch::State::Running &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ((*sent)->state(), app::DetachedWindowWatch::State::FailedToStart);
}

}  // namespace
