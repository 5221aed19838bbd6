#include "platform/environment.h"

#include <csignal>
#include <cstdlib>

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

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
