#include "platform/parent_reply.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ParentReply ParentReply::take_standard_input() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    // A copy that later children do not inherit, then /dev/null where the channel was.
    int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return {};
    const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_input >= 0) {
        // dup2 gives standard input without close-on-exec, as it should be.
        ::dup2(null_input, STDIN_FILENO);
        ::close(null_input);
    }
    return ParentReply(fd);
}

ParentReply::ParentReply(ParentReply&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ParentReply& ParentReply::operator=(ParentReply&& other) noexcept {
    if (this != &other) {
        close_fd(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ParentReply::~ParentReply() { close_fd(fd_); }

bool ParentReply::send(std::uint8_t byte) {
    if (fd_ < 0) return false;
    ssize_t sent = 0;
    // One byte always fits an empty socket buffer: MSG_DONTWAIT only guards against a peer that
    // never reads.
    while ((sent = ::send(fd_, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT)) < 0 && errno == EINTR) {
    }
    close_fd(fd_);
    return sent == 1;
}

}  // namespace platform
