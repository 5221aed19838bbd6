#pragma once
// Paths the operating system knows about this process and this user.

#include <expected>
#include <filesystem>
#include <system_error>

namespace platform {

// The running program's own executable (/proc/self/exe resolved).
std::expected<std::filesystem::path, std::error_code> executable_path();

// The folder holding the running executable.
std::expected<std::filesystem::path, std::error_code> executable_directory();

}  // namespace platform
