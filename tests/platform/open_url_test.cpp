/*
 * Opens a web address through an outside program, for which a FakeOpener object is set up before
 * each call except in the missing-opener test, which points PATH at an empty directory.
 */
#include "platform/open_url.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/fake_opener.h"

namespace {

TEST(OpenUrl, PassesTheAddressAsOneArgumentWithoutAShell) {
    test::FakeOpener opener;
    const std::string url = "https://exemple.fr/?a=1&b=$(touch pwned);`id` | rm -rf x";
    ASSERT_TRUE(platform::open_url(url));
    EXPECT_EQ(opener.arguments(), (std::vector<std::string>{url}));
}

TEST(OpenUrl, ReportsTheOpenersFailure) {
    test::FakeOpener opener(4);
    auto opened = platform::open_url("https://exemple.fr");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().category(), platform::opener_category());
    EXPECT_EQ(opened.error().value(), 4);
}

TEST(OpenUrl, MissingOpener) {
    test::TempDir empty;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.path().c_str(), 1);
    auto opened = platform::open_url("https://exemple.fr");
    ::setenv("PATH", old_path.c_str(), 1);
    // Checked only once PATH is back: a failing ASSERT leaves the test at once and would pass the
    // empty directory on to later tests.
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), std::errc::no_such_file_or_directory);
}

TEST(OpenUrl, DoesNotWaitForAnOpenerThatKeepsRunning) {
    test::FakeOpener opener(0, 3);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::open_url("https://exemple.fr"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

}  // namespace
