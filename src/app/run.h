#pragma once
// The program's entry: the command line, the window, the application state and the frame loop.

#include <filesystem>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "app/handoff.h"
#include "platform/parent_reply.h"
#include "platform/window.h"

namespace app {

// What the creation callback is given: the start file and the tab received by a detached window.
struct CreationInput {
    std::optional<std::filesystem::path> start_path;
    std::optional<HandoffRecord> record;
};

// Builds the application state (AppState::load, then the received tab) and installs its theme into
// the current toolkit context. The error is what start-up reports before ending the process.
pdf::Result<std::unique_ptr<AppState>> create_app(CreationInput input,
                                                  const platform::EnvReader& env = platform::process_env);

// Opens the window, creates the state inside it and runs frames until the window is closed;
// returns the process exit code. A detached window answers `shown` once its first frame, with the
// handed-over document, is on screen.
int run_window(const platform::WindowOptions& options, CreationInput input, platform::ParentReply shown = {});

// Runs the program with its command line; returns the process exit code.
int run(int argc, char** argv);

}  // namespace app
