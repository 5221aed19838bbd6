#pragma once
// Environment variables and the per-user folders the operating system names.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads one environment variable: its bytes as the system holds them, none when it is unset.
using EnvReader = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
std::optional<std::string> process_env(const char* name);

// The per-user application-data folder of this platform: $XDG_CONFIG_HOME when set and not empty,
// else ".config" in $HOME when that is set and not empty, else none. Nothing is created.
std::optional<std::filesystem::path> user_data_folder(const EnvReader& env);

// The first executable regular file named `name` in the folders of $PATH (empty entries and
// relative folders skipped, so the working folder is never searched); none when there is none.
std::optional<std::filesystem::path> find_on_path(std::string_view name, const EnvReader& env = process_env);

// A write to a pipe whose reader has gone must fail with EPIPE rather than end the process (and
// the window with its unsaved documents). Call once at start-up.
void ignore_broken_pipe();

}  // namespace platform
