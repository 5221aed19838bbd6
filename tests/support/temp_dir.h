#pragma once
// A fresh folder for one test, removed with everything in it when dropped.

#include <filesystem>
#include <string>
#include <vector>

namespace test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Reads a whole file (empty when it cannot be read).
std::string read_file(const std::filesystem::path& path);

// The names in a folder that end in ".tmp", sorted: a save's leftovers.
std::vector<std::string> temporary_files_in(const std::filesystem::path& folder);

}  // namespace test
