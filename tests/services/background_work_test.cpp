#include "services/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

// Long work beside the window's thread: it runs elsewhere, says when it has ended without waiting,
// and is waited for when dropped.

namespace {

TEST(BackgroundWork, RunsOnItsOwnThreadAndSaysWhenItHasEnded) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id ran_on;
    services::BackgroundWork work([&, released] {
        ran_on = std::this_thread::get_id();
        released.wait();
    });
    EXPECT_FALSE(work.finished());  // it waits for the release: finished() did not wait for it
    release.set_value();
    work.wait();
    EXPECT_TRUE(work.finished());
    EXPECT_NE(ran_on, std::this_thread::get_id());
}

TEST(BackgroundWork, DroppingItWaitsForTheWork) {
    std::atomic<bool> done = false;
    {
        services::BackgroundWork work([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

}  // namespace
