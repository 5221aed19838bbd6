#pragma once
// A stand-in for the system opener (xdg-open) for one test: a script first on PATH that records
// the arguments it receives and exits with a chosen status. PATH is restored when dropped.

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace test {

class FakeOpener {
public:
    // `status`: the opener's exit status; `seconds`: how long it runs before exiting.
    explicit FakeOpener(int status = 0, int seconds = 0);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The arguments of the last run, or nothing when the opener did not run.
    std::optional<std::vector<std::string>> arguments() const;

private:
    TempDir dir_;
    std::string old_path_;
};

}  // namespace test
