#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

using platform::ChildProcess;

// Waits up to `seconds` for the child to end without blocking the test for ever.
std::optional<int> poll_for(ChildProcess& child, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto status = child.poll()) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0; }

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zoxa-child-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

TEST(ChildProcess, FeedsTheChildsStandardInputUntilItIsClosed) {
    // sh reads its script from standard input: it exits with the code the script names.
    auto child = ChildProcess::spawn("/bin/sh", {}, {.pipe_input = true});
    ASSERT_TRUE(child) << child.error().message();
    ASSERT_TRUE(child->has_input());
    const std::string script = "exit 7\n";
    ASSERT_TRUE(child->write_input({reinterpret_cast<const std::uint8_t*>(script.data()), script.size()}));
    child->close_input();
    auto status = child->wait();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 7);
}

TEST(ChildProcess, ArgumentsAreNotInterpretedByAShell) {
    auto child = ChildProcess::spawn("/bin/sh", {"-c", "exit 3", "; exit 9"});
    ASSERT_TRUE(child);
    auto status = child->wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(WEXITSTATUS(*status), 3);
}

TEST(ChildProcess, MissingProgramFailsToStart) {
    auto child = ChildProcess::spawn("/nonexistent/program", {"--handoff"}, {.pipe_input = true});
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error(), std::errc::no_such_file_or_directory);
}

// This test process does not ignore SIGPIPE: a write to a child that is gone must come back as
// EPIPE instead of ending the process.
TEST(ChildProcess, WritingToAChildThatEndedGivesBrokenPipeNotASignal) {
    auto child = ChildProcess::spawn("/bin/true", {}, {.pipe_input = true});
    ASSERT_TRUE(child);
    ASSERT_TRUE(poll_for(*child, 5));
    const std::vector<std::uint8_t> bytes(1 << 20, 'x');
    auto written = child->write_input(bytes);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), std::errc::broken_pipe);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));  // nothing left to arrive later either
}

// The parent's end of a pipe must not leak into later children: a second child holding it would
// keep the first from ever seeing the end of its input.
TEST(ChildProcess, InputPipeDoesNotLeakIntoLaterChildren) {
    auto reader = ChildProcess::spawn("/bin/cat", {}, {.pipe_input = true});
    ASSERT_TRUE(reader);
    auto bystander = ChildProcess::spawn("/bin/sleep", {"30"});
    ASSERT_TRUE(bystander);
    reader->close_input();
    EXPECT_TRUE(poll_for(*reader, 5)) << "cat never saw the end of its input";
}

// A two-way input: the child reads everything the parent wrote up to the end of its input, then
// answers through the same standard input; a child that ends without answering gives an empty
// answer. A child started later must not hold the channel open (the answer would never end).
TEST(ChildProcess, TwoWayInputCarriesTheChildsAnswerBack) {
    struct Case {
        const char* script;
        std::string want_answer;
    };
    const Case cases[] = {
        {"cat > \"$0\"; printf ok >&0", "ok"},
        {"cat > \"$0\"", ""},
        {"cat > \"$0\"; exit 1", ""},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto received = folder.path / "received";
        auto child = ChildProcess::spawn("/bin/sh", {"-c", c.script, received.string()},
                                         {.pipe_input = true, .answer_through_input = true});
        ASSERT_TRUE(child) << child.error().message();
        auto bystander = ChildProcess::spawn("/bin/sleep", {"30"});
        ASSERT_TRUE(bystander);
        const std::vector<std::uint8_t> bytes(300000, 'x');  // more than the channel holds at once
        ASSERT_TRUE(child->write_input(bytes));
        child->close_input();
        EXPECT_FALSE(child->has_input());

        auto answer = std::async(std::launch::async, [&] {
            std::string text;
            std::uint8_t buffer[16];
            for (;;) {
                auto got = child->read_answer(buffer);
                if (!got || *got == 0) return text;
                text.append(reinterpret_cast<const char*>(buffer), *got);
            }
        });
        const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        bystander->kill();  // unblocks a reader held up by a leaked channel
        EXPECT_TRUE(answered) << "the answer never ended";
        EXPECT_EQ(answer.get(), c.want_answer);
        EXPECT_EQ(std::filesystem::file_size(received), bytes.size());
        EXPECT_TRUE(child->wait());
    }
}

TEST(ChildProcess, OneWayInputHasNoAnswer) {
    auto child = ChildProcess::spawn("/bin/cat", {}, {.pipe_input = true});
    ASSERT_TRUE(child);
    std::uint8_t buffer[1];
    EXPECT_FALSE(child->read_answer(buffer));
}

TEST(ChildProcess, DroppingARunningChildKillsAndReapsIt) {
    pid_t pid = -1;
    {
        auto child = ChildProcess::spawn("/bin/sleep", {"30"});
        ASSERT_TRUE(child);
        pid = child->id();
        EXPECT_TRUE(process_exists(pid));
        ChildProcess moved = std::move(*child);  // the moved-from object owns nothing
        EXPECT_EQ(child->id(), -1);
    }
    EXPECT_FALSE(process_exists(pid));  // killed and reaped: not even a zombie
}

TEST(ChildProcess, RunsInItsFolderWithItsEnvironmentAndOutputFiles) {
    TempFolder folder;
    auto child = ChildProcess::spawn(
        "/bin/sh", {"-c", "pwd; echo \"$ZOXA_ONLY|$HOME\"; read line || echo eof >&2"},
        {.null_input = true,
         .output_file = folder.path / "out.txt",
         .error_file = folder.path / "err.txt",
         .working_folder = folder.path,
         .environment = std::vector<std::string>{"ZOXA_ONLY=1", "PATH=/usr/bin:/bin"}});
    ASSERT_TRUE(child) << child.error().message();
    auto status = child->wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(read_text(folder.path / "out.txt"),
              std::filesystem::canonical(folder.path).string() + "\n1|\n");  // HOME not inherited
    EXPECT_EQ(read_text(folder.path / "err.txt"), "eof\n");                  // stdin is /dev/null
}

TEST(ChildProcess, AnUnusableOutputFileOrFolderFailsToStart) {
    TempFolder folder;
    std::filesystem::create_symlink(folder.path / "target", folder.path / "link");
    auto through_link = ChildProcess::spawn("/bin/true", {}, {.output_file = folder.path / "link"});
    EXPECT_FALSE(through_link);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "target"));
    auto no_folder = ChildProcess::spawn("/bin/true", {}, {.working_folder = folder.path / "absent"});
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error(), std::errc::no_such_file_or_directory);
}

TEST(ChildProcess, FileSizeLimitStopsALargerWrite) {
    TempFolder folder;
    auto child = ChildProcess::spawn("/bin/sh", {"-c", "head -c 100000 /dev/zero > big; echo $?"},
                                     {.output_file = folder.path / "status.txt",
                                      .working_folder = folder.path,
                                      .file_size_limit = 4096});
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->wait());
    EXPECT_LE(std::filesystem::file_size(folder.path / "big"), 4096u);
    EXPECT_NE(read_text(folder.path / "status.txt"), "0\n");
}

// Killing a group leader's group ends what it started too, and nothing is left unreaped.
TEST(ChildProcess, KillReachesTheWholeProcessGroup) {
    TempFolder folder;
    auto child = ChildProcess::spawn("/bin/sh", {"-c", "sleep 30 & echo $! > grandchild; wait"},
                                     {.working_folder = folder.path, .own_process_group = true});
    ASSERT_TRUE(child);
    EXPECT_EQ(::getpgid(child->id()), child->id());
    std::string text;
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = read_text(folder.path / "grandchild");
    }
    ASSERT_FALSE(text.empty());
    const pid_t grandchild = std::stoi(text);
    child->kill();
    ASSERT_TRUE(poll_for(*child, 5));
    for (int i = 0; i < 500 && process_exists(grandchild); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(process_exists(grandchild));
}

}  // namespace
