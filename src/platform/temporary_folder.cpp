/*
 * Ties a folder's life to one object: create makes it, and the destructor or a move assignment
 * deletes it. An empty path_ means nothing is owned, and remove then does nothing.
 */
#include "platform/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <utility>

namespace platform {

std::expected<TemporaryFolder, std::error_code> TemporaryFolder::create(std::string_view prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return std::unexpected(error);
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(std::error_code(errno, std::generic_category()));
    return TemporaryFolder(std::filesystem::path(pattern));
}

// The exchange empties the source explicitly, since a plain move promises no particular value.
TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TemporaryFolder::~TemporaryFolder() { remove(); }

void TemporaryFolder::remove() noexcept {
    if (path_.empty()) return;
    std::error_code ignored;  // nothing to report to at destruction; the system cleans /tmp later
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

}  // namespace platform
