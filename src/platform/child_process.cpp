#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace platform {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// Blocks SIGPIPE for the calling thread while it writes to a pipe. A write to a pipe without
// reader raises SIGPIPE for the writing thread; with the signal blocked it stays pending and is
// taken back here, so the write only reports EPIPE, even in a process that has not set the signal
// to be ignored (tests, or a library user).
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_only_);
        sigaddset(&pipe_only_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_only_, &previous_);
    }
    ~SigpipeGuard() {
        if (raised_ && !was_pending_) {
            const timespec no_wait{};
            while (sigtimedwait(&pipe_only_, nullptr, &no_wait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

    void note_broken_pipe() { raised_ = true; }

private:
    sigset_t pipe_only_;
    sigset_t previous_;
    bool was_pending_ = false;
    bool raised_ = false;
};

struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::expected<ChildProcess, std::error_code> ChildProcess::spawn(const std::filesystem::path& program,
                                                                 const std::vector<std::string>& arguments,
                                                                 SpawnOptions options) {
    int pipe_ends[2] = {-1, -1};
    if (options.pipe_input && ::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::unexpected(last_error());

    FileActions actions;
    // dup2 clears close-on-exec on the child's copy; both original ends close at exec.
    if (options.pipe_input) posix_spawn_file_actions_adddup2(&actions.actions, pipe_ends[0], STDIN_FILENO);

    // The child starts with default signal handling and an empty mask, whatever this process
    // (which ignores SIGPIPE) or the calling thread (which may block it) has set.
    SpawnAttributes attributes;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes.attributes, &defaults);
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&attributes.attributes, &empty);
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program.string());
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions.actions, &attributes.attributes, argv.data(),
                                   environ);
    close_fd(pipe_ends[0]);
    if (failed != 0) {
        close_fd(pipe_ends[1]);
        return std::unexpected(std::error_code(failed, std::generic_category()));
    }
    return ChildProcess(pid, pipe_ends[1]);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), input_(std::exchange(other.input_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, -1);
        input_ = std::exchange(other.input_, -1);
    }
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() noexcept {
    close_fd(input_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

std::expected<void, std::error_code> ChildProcess::write_input(std::span<const std::uint8_t> bytes) {
    if (input_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    SigpipeGuard guard;
    while (!bytes.empty()) {
        const ssize_t written = ::write(input_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) guard.note_broken_pipe();
            return std::unexpected(last_error());
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

void ChildProcess::close_input() { close_fd(input_); }

std::optional<int> ChildProcess::poll() {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done != pid_) return std::nullopt;
    pid_ = -1;
    return status;
}

std::expected<int, std::error_code> ChildProcess::wait() {
    if (pid_ <= 0) return std::unexpected(std::make_error_code(std::errc::no_child_process));
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno == EINTR) continue;
        // The process is not ours to wait for (any more): never signal that id later.
        const std::error_code error = last_error();
        pid_ = -1;
        return std::unexpected(error);
    }
    pid_ = -1;
    return status;
}

void ChildProcess::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

void ChildProcess::forget() {
    close_fd(input_);
    pid_ = -1;
}

std::expected<std::size_t, std::error_code> read_some(int fd, std::span<std::uint8_t> buffer) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(last_error());
    }
}

}  // namespace platform
