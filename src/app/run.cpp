#include "app/run.h"

#include <cstdio>
#include <span>

#include "app/product.h"
#include "platform/font_files.h"
#include "platform/image_codec.h"
#include "platform/window.h"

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
    if (auto font = platform::font_file_for_family("DejaVu Sans"); font) options.font_file = *font;
    return options;
}

}  // namespace

int run(int /*argc*/, char** /*argv*/) {
    auto window = platform::Window::open(window_options());
    if (!window) {
        std::fprintf(stderr, "Error: %s\n", window.error().c_str());
        return 1;
    }
    while (!(*window)->close_requested()) {
        (*window)->begin_frame(0.5);
        (*window)->end_frame();
    }
    return 0;
}

}  // namespace app
