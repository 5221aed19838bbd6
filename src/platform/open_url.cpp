#include "platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Long enough for openers that hand the address over and return (gio, kde-open), short enough
// not to freeze the window when one waits for the browser instead.
constexpr auto kOpenerWait = std::chrono::milliseconds(1500);
constexpr auto kPollStep = std::chrono::milliseconds(5);

class OpenerCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "opener"; }
    std::string message(int status) const override {
        return "the system opener xdg-open exited with status " + std::to_string(status);
    }
};

// Waits for `pid` without blocking longer than kOpenerWait: its exit status, or nothing.
std::expected<std::optional<int>, std::error_code> wait_briefly(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kOpenerWait;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return std::optional<int>(status);
        if (done < 0 && errno != EINTR) return std::unexpected(std::error_code(errno, std::generic_category()));
        if (std::chrono::steady_clock::now() >= deadline) return std::optional<int>{};
        std::this_thread::sleep_for(kPollStep);
    }
}

}  // namespace

const std::error_category& opener_category() {
    static const OpenerCategory category;
    return category;
}

std::expected<void, std::error_code> open_url(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
    if (spawned != 0) return std::unexpected(std::error_code(spawned, std::generic_category()));

    auto waited = wait_briefly(pid);
    if (!waited) return std::unexpected(waited.error());
    if (!*waited) {
        // Still running: someone must collect its exit, or it stays a zombie for the program's life.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return {};
    }
    const int status = **waited;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    // posix_spawnp reports a missing program through the child's exit status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return std::unexpected(std::error_code(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                                           opener_category()));
}

}  // namespace platform
