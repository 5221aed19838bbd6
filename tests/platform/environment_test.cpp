/*
 * Checks which folder is chosen for user data and that writing to a pipe without a reader gives an
 * error. The folder function receives its variable lookup as an argument, so each case supplies
 * its own values.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace {

TEST(UserDataFolder, XdgConfigHomeElseHomeConfig) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::filesystem::path> want;
    };
    // An empty variable counts as unset: an empty XDG_CONFIG_HOME falls back to HOME, and an empty
    // HOME gives no folder.
    const Case cases[] = {
        {"/x", "/h", "/x"},
        {"", "/h", "/h/.config"},
        {std::nullopt, "/h", "/h/.config"},
        {std::nullopt, "", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.xdg) + " " + testing::PrintToString(c.home));
        auto env = [&](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "XDG_CONFIG_HOME") return c.xdg;
            if (std::string_view(name) == "HOME") return c.home;
            return std::nullopt;
        };
        EXPECT_EQ(platform::user_data_folder(env), c.want);
    }
}

}  // namespace

namespace {

TEST(BrokenPipe, WriteFailsInsteadOfEndingTheProcess) {
    // Has to come before the write: by default SIGPIPE would end the test process.
    platform::ignore_broken_pipe();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    // Cleared so that an EPIPE seen below comes from the write.
    errno = 0;
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
}

}  // namespace
