// The frame loop of the window: wait for input (or the next wanted frame), run one frame, draw it.
#include "app/run.h"

#include <cstdio>

#include "app/frame_cycle.h"
#include "view/theme.h"
#include "pdf/platform_messages.h"
#include "platform/frame_pacer.h"

namespace app {

pdf::Result<std::unique_ptr<AppState>> create_app(CreationInput input, const platform::EnvReader& env) {
    auto loaded = AppState::load(input.start_path, env);
    if (!loaded) return std::unexpected(loaded.error());
    auto state = std::make_unique<AppState>(std::move(*loaded));
    if (input.record) {
        if (auto installed = state->install_handoff(*input.record); !installed) {
            return std::unexpected(installed.error());
        }
    }
    apply_theme(state->config.dark_theme);
    return state;
}

int run_window(const platform::WindowOptions& options, CreationInput input, platform::ParentReply shown) {
    auto window = platform::Window::open(options);
    if (!window) {
        std::fprintf(stderr, "Error: %s\n", pdf::describe_platform_failure(window.error()).c_str());
        return 1;
    }
    auto state = create_app(std::move(input));
    if (!state) {
        std::fprintf(stderr, "Error: %s\n", state.error().message().c_str());
        return 1;
    }
    // Searches of long documents share their pages with helpers: this very build, run again.
    (*state)->search.helper_program = "/proc/self/exe";
    platform::FramePacer pacer(platform::Window::now());
    for (;;) {
        platform::FrameInput frame_input = (*window)->next_input(pacer.wait_time(platform::Window::now()));
        platform::WindowRequests requests;
        run_frame(**state, frame_input, (*window)->toolkit_input(), requests);
        (*window)->present(requests);
        // The window that handed the document over may now let its copy go.
        if (shown.can_send()) shown.send(kHandoffShown);
        if (frame_input.close_requested && !requests.cancel_close) break;
        pacer.frame_done(frame_input.time, frame_input.arrived, requests.repaint_after, requests.work_pending);
    }
    // Textures belong to the window's context: the state goes first.
    state->reset();
    return 0;
}

}  // namespace app
