#pragma once
// A child process started from an argument list (never through a shell), optionally with a pipe
// on its standard input, its outputs in files, its own working folder, environment and process
// group, and a limit on the size of the files it writes. Move-only; dropping one that still runs
// kills it (with its whole group when it leads one) and waits for it, so no child outlives its
// owner unnoticed and none is left as a zombie.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

struct SpawnOptions {
    // A new pipe becomes the child's standard input; the parent keeps its write end. Otherwise
    // the child inherits the parent's standard input, unless `null_input` gives it /dev/null.
    bool pipe_input = false;
    bool null_input = false;
    // With `pipe_input`: the input is one end of a socket pair instead of a pipe, so the child can
    // answer through its standard input. `close_input` then ends only the parent's writing, and
    // `read_answer` reads what the child wrote back.
    bool answer_through_input = false;
    // Files (created, or truncated; never through a symbolic link) that receive the child's
    // standard output and standard error; inherited when absent.
    std::optional<std::filesystem::path> output_file{};
    std::optional<std::filesystem::path> error_file{};
    // The child's working folder; the parent's when absent.
    std::optional<std::filesystem::path> working_folder{};
    // The child's whole environment, "NAME=value" entries; the parent's when absent.
    std::optional<std::vector<std::string>> environment{};
    // The child leads a new process group, so that kill() reaches whatever it starts.
    bool own_process_group = false;
    // The largest file the child may write, in bytes (a write beyond it fails); none when absent.
    std::optional<std::uint64_t> file_size_limit{};
};

class ChildProcess {
public:
    // Starts `program` (a path, not searched along PATH) with `arguments` after argv[0], which is
    // `program` itself, as `options` say. The parent's end of the pipe is close-on-exec, so later
    // children never hold it and the child sees the end of its input once this object closes it.
    // Fails when the program cannot be started or a file or folder of the options cannot be used.
    static std::expected<ChildProcess, std::error_code> spawn(const std::filesystem::path& program,
                                                              const std::vector<std::string>& arguments,
                                                              SpawnOptions options = {});

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t id() const { return pid_; }

    // Whether the parent still holds the write end of the child's standard input.
    bool has_input() const { return input_ >= 0; }
    // Writes every byte to the child's standard input. A child that has stopped reading gives
    // EPIPE, never a SIGPIPE signal, whatever the process does with that signal.
    std::expected<void, std::error_code> write_input(std::span<const std::uint8_t> bytes);
    // Closes the write end: the child reads the end of its input. A two-way input stays open for
    // the child's answer.
    void close_input();
    // Reads up to `buffer.size()` bytes the child wrote back through its input (see
    // `answer_through_input`); blocks until some arrive, 0 once no process holds the child's end
    // any more (it ended, or closed it without answering).
    std::expected<std::size_t, std::error_code> read_answer(std::span<std::uint8_t> buffer);

    // The exit status once the child has ended (the wait status as waitpid gives it); never
    // blocks. None while it runs.
    std::optional<int> poll();
    // Waits until the child ends; returns its wait status.
    std::expected<int, std::error_code> wait();
    // Sends SIGKILL (to the whole group when the child leads its own); does nothing once the child
    // has been waited for.
    void kill();
    // Gives the child up without killing or waiting for it: it keeps running, and is reaped only
    // when this process ends. Closes the input pipe.
    void forget();

private:
    ChildProcess(pid_t pid, int input, bool two_way, bool group)
        : pid_(pid), input_(input), two_way_(two_way), group_(group) {}
    void release() noexcept;
    void send_kill() noexcept;

    pid_t pid_ = -1;   // -1 once waited for (or moved from)
    int input_ = -1;   // parent's end of the child's standard input, or -1
    int answer_ = -1;  // a two-way input whose writing has ended, kept for the answer, or -1
    bool two_way_ = false;
    bool group_ = false;  // the child leads a process group of its own
};

// Reads up to `buffer.size()` bytes from the file descriptor, retrying interrupted reads; 0 at the
// end of the input.
std::expected<std::size_t, std::error_code> read_some(int fd, std::span<std::uint8_t> buffer);

// Writes every byte to the file descriptor, retrying interrupted and partial writes. A reader that
// has gone gives EPIPE, never a SIGPIPE signal, as for `ChildProcess::write_input`.
std::expected<void, std::error_code> write_all(int fd, std::span<const std::uint8_t> bytes);

}  // namespace platform
