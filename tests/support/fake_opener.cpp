/*
 * Puts a generated shell script named xdg-open ahead of the real one by changing PATH for the
 * whole process, then reads back the log the script leaves in the temporary directory.
 */
#include "support/fake_opener.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

namespace test {

FakeOpener::FakeOpener(int status, int seconds) {
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    const std::filesystem::path script = dir_ / "xdg-open";
    {
        std::ofstream out(script);
        // One argument per line after their count; the log is written once the arguments are known.
        out << fmt::format("#!/bin/sh\nexec >/dev/null 2>&1\nsleep {}\nprintf '%s\\n' \"$#\" \"$@\" > '{}'\nexit {}\n", seconds,
                           (dir_ / "arguments").string(), status);
        if (!out) throw std::runtime_error("cannot write the fake opener");
    }
    // A newly written file is not executable, and the stream is closed by now so that the script
    // is complete when it runs.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("PATH", (dir_.path().string() + ":" + old_path_).c_str(), 1);
}

FakeOpener::~FakeOpener() { ::setenv("PATH", old_path_.c_str(), 1); }

std::optional<std::vector<std::string>> FakeOpener::arguments() const {
    std::ifstream in(dir_ / "arguments");
    // The script logs after its sleep, so a run still sleeping also gives nothing.
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    std::vector<std::string> arguments;
    const int count = std::stoi(line);
    for (int i = 0; i < count && std::getline(in, line); ++i) arguments.push_back(line);
    return arguments;
}

}  // namespace test
