#pragma once
// A private folder in the system's temporary folder (mode 0700, a name no other process can
// predict), removed with everything in it when its owner drops it. Move-only.

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

class TemporaryFolder {
public:
    // Creates "<temporary folder>/<prefix>XXXXXX"; the system's error when it cannot.
    static std::expected<TemporaryFolder, std::error_code> create(std::string_view prefix);

    const std::filesystem::path& path() const { return path_; }

    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

private:
    explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
    void remove() noexcept;

    std::filesystem::path path_;  // empty once moved from
};

}  // namespace platform
