#include "app/run.h"

#include <cstdio>
#include <cstring>
#include <span>

#include <unistd.h>

#include "view/product.h"
#include "organise/text_pages_serve.h"
#include "organise/text_pages_wire.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/font_files.h"
#include "platform/image_codec.h"

namespace zoxa::assets {
extern const std::span<const unsigned char> app_icon_png;
}

namespace app {

namespace {

platform::WindowOptions window_options() {
    platform::WindowOptions options;
    options.title = kCaption;
    options.app_id = kApplicationId;
    // An icon that does not decode leaves the window without one; start-up goes on.
    if (auto icon = platform::decode_image(zoxa::assets::app_icon_png); icon) options.icon = std::move(*icon);
    if (auto font = platform::font_file_for_family("DejaVu Sans"); font) {
        options.font_file = *font;
        // In the order of app::UiFont: strong text, then monospace.
        options.extra_font_files = {platform::font_file_for_family("DejaVu Sans", 700).value_or(""),
                                    platform::font_file_for_family("DejaVu Sans Mono").value_or("")};
    }
    return options;
}

// The tab handed over by the instance that started this one, read before any window exists.
pdf::Result<HandoffRecord> read_handed_over_tab() {
    HandoffInput input([](std::span<std::uint8_t> buffer) { return platform::read_some(STDIN_FILENO, buffer); });
    return read_handoff(input);
}

}  // namespace

int run(int argc, char** argv) {
    platform::ignore_broken_pipe();
    CreationInput input;
    platform::ParentReply shown;
    // Only the first argument counts; it is taken exactly as the system delivers it.
    if (argc > 1) {
        // A search's helper: reads pages' text for the window that started it, through its input.
        if (std::strcmp(argv[1], pdf::kTextPagesMode) == 0) return pdf::serve_text_pages(STDIN_FILENO, STDIN_FILENO);
        if (std::strcmp(argv[1], "--handoff") == 0) {
            auto record = read_handed_over_tab();
            if (!record) {
                std::fprintf(stderr, "PDF-Zoxa : document détaché illisible : %s\n", record.error().message().c_str());
                return 1;
            }
            input.record = std::move(*record);
            // The window that sent the record waits for word that it is shown here.
            shown = platform::ParentReply::take_standard_input();
        } else {
            input.start_path = std::filesystem::path(argv[1]);
        }
    }
    return run_window(window_options(), std::move(input), std::move(shown));
}

}  // namespace app
