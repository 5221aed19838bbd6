#pragma once
// A real AppState for the frame tests: no start file, its settings read from a test folder only,
// never from the user's environment.

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "support/temp_dir.h"

namespace test {

inline pdf::Result<app::AppState> load_app_state(const TempDir& config) {
    return app::AppState::load(std::nullopt, [&config](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "VIVEDAD_CONFIG_DIR") return config.path().string();
        return std::nullopt;
    });
}

}  // namespace test
