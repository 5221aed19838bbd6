#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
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

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Everything the child needs, prepared before fork: between fork and exec the child may only make
// async-signal-safe calls (this process has other threads), so no allocation happens there.
struct ChildPlan {
    std::vector<std::string> argument_texts;
    std::vector<char*> argv;
    std::vector<std::string> environment_texts;
    std::vector<char*> envp;  // empty: the parent's environment
    std::string program;
    std::string output_file;
    std::string error_file;
    std::string working_folder;
    int input = -1;           // the child's end of the input pipe, or -1
    bool null_input = false;
    bool own_group = false;
    std::optional<std::uint64_t> file_size_limit;
};

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Opens `path` as the descriptor `target`; false on failure (errno set).
bool open_as(const char* path, int flags, int target) {
    const int fd = ::open(path, flags, 0600);
    if (fd < 0) return false;
    if (fd == target) return true;
    const bool moved = ::dup2(fd, target) >= 0;
    ::close(fd);
    return moved;
}

// Runs in the child after fork: sets it up as planned and executes the program. Never returns;
// a failure is reported through `report` (close-on-exec, so exec closes it silently).
[[noreturn]] void become_child(const ChildPlan& plan, int report) {
    // Default signal handling and an empty mask, whatever this process (which ignores SIGPIPE)
    // or the forking thread (which may block it) has set.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);

    bool ok = true;
    if (plan.own_group) ok = ::setpgid(0, 0) == 0;
    if (ok && plan.file_size_limit) {
        const rlimit limit{static_cast<rlim_t>(*plan.file_size_limit), static_cast<rlim_t>(*plan.file_size_limit)};
        ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    const int output_flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    if (ok && plan.input >= 0) ok = ::dup2(plan.input, STDIN_FILENO) >= 0;
    if (ok && plan.input < 0 && plan.null_input) ok = open_as("/dev/null", O_RDONLY, STDIN_FILENO);
    if (ok && !plan.output_file.empty()) ok = open_as(plan.output_file.c_str(), output_flags, STDOUT_FILENO);
    if (ok && !plan.error_file.empty()) ok = open_as(plan.error_file.c_str(), output_flags, STDERR_FILENO);
    if (ok && !plan.working_folder.empty()) ok = ::chdir(plan.working_folder.c_str()) == 0;
    if (ok) {
        char* const* envp = plan.envp.empty() ? environ : plan.envp.data();
        ::execve(plan.program.c_str(), plan.argv.data(), envp);
    }
    const int error = errno;
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Starts the child as planned with posix_spawn, which shares this process's memory until the
// exec instead of copying its page tables as fork does: in a large process with busy threads
// (the window, a search's worker) fork takes milliseconds and stalls every thread that touches
// memory meanwhile. Returns the child's id or the error (an exec failure included).
std::expected<pid_t, std::error_code> spawn_planned(const ChildPlan& plan) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int e = posix_spawn_file_actions_init(&actions); e != 0) return std::unexpected(std::error_code(e, std::generic_category()));
    if (int e = posix_spawnattr_init(&attributes); e != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::unexpected(std::error_code(e, std::generic_category()));
    }
    // Default signal handling for SIGPIPE and an empty mask, whatever this process or the spawning
    // thread has set (as become_child does).
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (plan.own_group) flags |= POSIX_SPAWN_SETPGROUP;
    int e = posix_spawnattr_setflags(&attributes, flags);
    if (e == 0) e = posix_spawnattr_setsigmask(&attributes, &empty);
    if (e == 0) e = posix_spawnattr_setsigdefault(&attributes, &pipe_only);
    if (e == 0 && plan.own_group) e = posix_spawnattr_setpgroup(&attributes, 0);
    const int output_flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    if (e == 0 && plan.input >= 0) e = posix_spawn_file_actions_adddup2(&actions, plan.input, STDIN_FILENO);
    if (e == 0 && plan.input < 0 && plan.null_input) {
        e = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (e == 0 && !plan.output_file.empty()) {
        e = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, plan.output_file.c_str(), output_flags, 0600);
    }
    if (e == 0 && !plan.error_file.empty()) {
        e = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, plan.error_file.c_str(), output_flags, 0600);
    }
    if (e == 0 && !plan.working_folder.empty()) {
        e = posix_spawn_file_actions_addchdir_np(&actions, plan.working_folder.c_str());
    }
    pid_t pid = -1;
    if (e == 0) {
        char* const* envp = plan.envp.empty() ? environ : plan.envp.data();
        e = posix_spawn(&pid, plan.program.c_str(), &actions, &attributes, plan.argv.data(), envp);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (e != 0) return std::unexpected(std::error_code(e, std::generic_category()));
    return pid;
}

}  // namespace

// posix_spawn where it can (spawn_planned); fork and exec for a file-size limit, which has to be
// set in the child itself and which posix_spawn offers no step for.
std::expected<ChildProcess, std::error_code> ChildProcess::spawn(const std::filesystem::path& program,
                                                                 const std::vector<std::string>& arguments,
                                                                 SpawnOptions options) {
    ChildPlan plan;
    plan.program = program.string();
    plan.argument_texts.push_back(plan.program);
    plan.argument_texts.insert(plan.argument_texts.end(), arguments.begin(), arguments.end());
    plan.argv = pointers_to(plan.argument_texts);
    if (options.environment) {
        plan.environment_texts = *options.environment;
        plan.envp = pointers_to(plan.environment_texts);
    }
    if (options.output_file) plan.output_file = options.output_file->string();
    if (options.error_file) plan.error_file = options.error_file->string();
    if (options.working_folder) plan.working_folder = options.working_folder->string();
    plan.null_input = options.null_input;
    plan.own_group = options.own_process_group;
    plan.file_size_limit = options.file_size_limit;

    // [0] becomes the child's standard input, [1] stays here.
    int pipe_ends[2] = {-1, -1};
    const bool two_way = options.pipe_input && options.answer_through_input;
    if (two_way) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe_ends) != 0) return std::unexpected(last_error());
    } else if (options.pipe_input && ::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return std::unexpected(last_error());
    }
    plan.input = pipe_ends[0];
    if (!plan.file_size_limit) {
        auto spawned = spawn_planned(plan);
        close_fd(pipe_ends[0]);
        if (!spawned) {
            close_fd(pipe_ends[1]);
            return std::unexpected(spawned.error());
        }
        return ChildProcess(*spawned, pipe_ends[1], two_way, options.own_process_group);
    }
    int report[2] = {-1, -1};
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const std::error_code error = last_error();
        close_fd(pipe_ends[0]);
        close_fd(pipe_ends[1]);
        return std::unexpected(error);
    }

    const pid_t pid = ::fork();
    if (pid == 0) become_child(plan, report[1]);
    const std::error_code fork_error = pid < 0 ? last_error() : std::error_code();
    close_fd(report[1]);
    close_fd(pipe_ends[0]);
    if (pid < 0) {
        close_fd(report[0]);
        close_fd(pipe_ends[1]);
        return std::unexpected(fork_error);
    }

    // The report pipe closes at a successful exec; otherwise it carries the child's errno.
    int child_error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &child_error, sizeof child_error)) < 0 && errno == EINTR) {
    }
    close_fd(report[0]);
    if (got == static_cast<ssize_t>(sizeof child_error)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        close_fd(pipe_ends[1]);
        return std::unexpected(std::error_code(child_error, std::generic_category()));
    }
    return ChildProcess(pid, pipe_ends[1], two_way, options.own_process_group);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      input_(std::exchange(other.input_, -1)),
      answer_(std::exchange(other.answer_, -1)),
      two_way_(other.two_way_),
      group_(other.group_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, -1);
        input_ = std::exchange(other.input_, -1);
        answer_ = std::exchange(other.answer_, -1);
        two_way_ = other.two_way_;
        group_ = other.group_;
    }
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() noexcept {
    close_fd(input_);
    close_fd(answer_);
    if (pid_ > 0) {
        send_kill();
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

std::expected<void, std::error_code> ChildProcess::write_input(std::span<const std::uint8_t> bytes) {
    if (input_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    return write_all(input_, bytes);
}

std::expected<void, std::error_code> write_all(int fd, std::span<const std::uint8_t> bytes) {
    SigpipeGuard guard;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) guard.note_broken_pipe();
            return std::unexpected(last_error());
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

void ChildProcess::close_input() {
    if (two_way_ && input_ >= 0 && ::shutdown(input_, SHUT_WR) == 0) {
        answer_ = std::exchange(input_, -1);
        return;
    }
    close_fd(input_);
}

std::expected<std::size_t, std::error_code> ChildProcess::read_answer(std::span<std::uint8_t> buffer) {
    const int fd = answer_ >= 0 ? answer_ : (two_way_ ? input_ : -1);
    if (fd < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    return read_some(fd, buffer);
}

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
    if (pid_ > 0) send_kill();
}

void ChildProcess::send_kill() noexcept {
    // The group first: the leader is not reaped yet, so its id still names this group.
    if (group_) ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
}

void ChildProcess::forget() {
    close_fd(input_);
    close_fd(answer_);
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
