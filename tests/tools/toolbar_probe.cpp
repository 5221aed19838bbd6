// Prints where the toolbar draws the icons named on the command line ("x y" per name, points from
// the top-left corner of the drawable area), for a window of the given size: the real-window
// tests use it to click tool buttons that have no key. It runs the application's frames without a
// window, so the layout is the program's own.
//   toolbar_probe <width> <height> <icon name>...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/frame_cycle.h"
#include "support/gl_context.h"
#include "support/headless_gui.h"
#include "support/icon_fakes.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: toolbar_probe <width> <height> <icon name>...\n");
        return 2;
    }
    const float width = static_cast<float>(std::atof(argv[1]));
    const float height = static_cast<float>(std::atof(argv[2]));
    test::GlContext gl;
    if (!gl.ready()) {
        std::fprintf(stderr, "toolbar_probe: %s\n", gl.failure().c_str());
        return 1;
    }
    test::HeadlessGui gui(width, height);
    auto state = app::AppState::load(std::nullopt, [](const char*) { return std::optional<std::string>(); });
    if (!state) return 1;
    auto uploads = std::make_shared<test::UploadLog>();
    state->icons = app::Icons(std::make_unique<test::FakeUploader>(uploads));
    platform::ImGuiInput toolkit;
    for (int i = 0; i < 3; ++i) {
        platform::FrameInput input;
        input.screen_size = platform::Point{width, height};
        input.delta_time = 1.0f / 60;
        input.time = 100 + i / 60.0;
        platform::WindowRequests requests;
        app::run_frame(*state, input, toolkit, requests);
    }
    int missing = 0;
    for (int n = 3; n < argc; ++n) {
        const std::string name = std::string("icon-") + argv[n] + "-20";
        bool found = false;
        for (const auto& upload : uploads->uploads) {
            if (upload.name != name) continue;
            for (const test::DrawnImage& image : gui.images()) {
                if (image.texture != upload.id || found) continue;
                std::printf("%.0f %.0f\n", (image.min.x + image.max.x) / 2, (image.min.y + image.max.y) / 2);
                found = true;
            }
        }
        if (!found) {
            std::fprintf(stderr, "toolbar_probe: %s not drawn\n", argv[n]);
            ++missing;
        }
    }
    return missing == 0 ? 0 : 1;
}
