/*
 * Looks up settings and programs through environment variables, and sets how the process reacts to
 * a broken pipe. The lookups take the reader as a parameter, so a caller can supply other values
 * than the process's own.
 */
#include "platform/environment.h"

#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace platform {

std::optional<std::string> process_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> user_data_folder(const EnvReader& env) {
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg);
    if (auto home = env("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".config";
    return std::nullopt;
}

std::optional<std::filesystem::path> find_on_path(std::string_view name, const EnvReader& env) {
    const auto path = env("PATH");
    if (!path || name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    std::string_view rest = *path;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // With "bin::/usr/bin", the relative "bin" and the empty entry are skipped and /usr/bin is
        // tried. Without a colon, substr(0, npos) takes all that is left.
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty() || folder.front() != '/') continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code error;
        // The error_code overload turns an unreadable folder into a plain "no" instead of an
        // exception.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
