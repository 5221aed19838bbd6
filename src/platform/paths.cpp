/*
 * Both functions ask the system anew on each call and cache nothing; the folder is the parent of
 * the resolved link, and errors pass on unchanged.
 */
#include "platform/paths.h"

namespace platform {

std::expected<std::filesystem::path, std::error_code> executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::unexpected(ec);
    return path;
}

std::expected<std::filesystem::path, std::error_code> executable_directory() {
    auto path = executable_path();
    if (!path) return std::unexpected(path.error());
    return path->parent_path();
}

}  // namespace platform
