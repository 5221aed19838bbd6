#include "platform/parent_reply.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts `fd` in the place of this process's standard input for the test's length, then puts the
// real one back.
class StandardInputSwap {
public:
    explicit StandardInputSwap(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
    ~StandardInputSwap() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    StandardInputSwap(const StandardInputSwap&) = delete;
    StandardInputSwap& operator=(const StandardInputSwap&) = delete;

private:
    int saved_;
};

bool standard_input_is_null() {
    struct stat input {};
    struct stat null_device {};
    return ::fstat(STDIN_FILENO, &input) == 0 && ::stat("/dev/null", &null_device) == 0 &&
           S_ISCHR(input.st_mode) && input.st_rdev == null_device.st_rdev;
}

TEST(ParentReply, TakesAChannelOnStandardInputAndAnswersOnce) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    {
        StandardInputSwap swap(ends[1]);
        ::close(ends[1]);
        platform::ParentReply reply = platform::ParentReply::take_standard_input();
        ASSERT_TRUE(reply.can_send());
        // Later children get /dev/null; the channel itself does not pass an exec.
        EXPECT_TRUE(standard_input_is_null());
        platform::ParentReply moved = std::move(reply);
        EXPECT_FALSE(reply.can_send());
        EXPECT_TRUE(moved.send(42));
        EXPECT_FALSE(moved.can_send());
        EXPECT_FALSE(moved.send(43));
    }
    std::uint8_t got[2] = {};
    EXPECT_EQ(::read(ends[0], got, sizeof got), 1);
    EXPECT_EQ(got[0], 42);
    EXPECT_EQ(::read(ends[0], got, sizeof got), 0);  // closed after the one answer
    ::close(ends[0]);
}

// A pipe (or a file, a terminal) on standard input is no channel: nothing is taken or sent.
TEST(ParentReply, LeavesAnyOtherStandardInputAlone) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        StandardInputSwap swap(ends[0]);
        platform::ParentReply reply = platform::ParentReply::take_standard_input();
        EXPECT_FALSE(reply.can_send());
        EXPECT_FALSE(reply.send(1));
        EXPECT_FALSE(standard_input_is_null());
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
