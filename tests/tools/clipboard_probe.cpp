// Test tool: offers an image on the clipboard from a real idle window, or reads the clipboard's
// image as another program would, so that a script can check that a window waiting for input
// still hands its image over.
//
//   clipboard_probe offer   opens a window "Sonde presse-papiers", offers a 3 × 2 image, prints
//                           "offered" (or "unavailable=<reason>") and runs until the window closes
//   clipboard_probe read    prints "<width>x<height> <r>,<g>,<b>,<a>" of pixel (2, 1), or "none"

#include <gtk/gtk.h>
#include <imgui.h>

#include <cstdio>
#include <string>

#include "platform/clipboard_image.h"
#include "platform/window.h"

namespace {

int offer() {
    platform::WindowOptions options;
    options.title = "Sonde presse-papiers";
    options.width = 400;
    options.height = 300;
    options.min_width = 200;
    options.min_height = 200;
    auto window = platform::Window::open(options);
    if (!window) {
        std::printf("unavailable=fault %d %s\n", static_cast<int>(window.error().fault), window.error().detail.c_str());
        return 1;
    }
    platform::RgbaImage image{3, 2, {}};
    for (int i = 0; i < 6; ++i) {
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(40 * i), 100, 200, 255});
    }
    if (auto put = platform::gtk_image_clipboard()->put(image); !put) {
        std::printf("unavailable=fault %d %s\n", static_cast<int>(put.error().fault), put.error().detail.c_str());
        return 1;
    }
    std::printf("offered\n");
    std::fflush(stdout);
    for (;;) {
        // No timeout: the window sleeps until input, as the program does when idle.
        platform::FrameInput input = (*window)->next_input(std::nullopt);
        (*window)->toolkit_input().read_toolkit_state(input);
        (*window)->toolkit_input().feed(input);
        ImGui::NewFrame();
        ImGui::Render();
        (*window)->present({});
        if (input.close_requested) return 0;
    }
}

int read() {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::printf("none\n");
        return 1;
    }
    GdkPixbuf* image = gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (image == nullptr) {
        std::printf("none\n");
        return 0;
    }
    const int channels = gdk_pixbuf_get_n_channels(image);
    const guchar* pixel = gdk_pixbuf_get_pixels(image) + gdk_pixbuf_get_rowstride(image) + 2 * channels;
    std::printf("%dx%d %d,%d,%d,%d\n", gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image), pixel[0], pixel[1],
                pixel[2], channels == 4 ? pixel[3] : 255);
    g_object_unref(image);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode == "offer") return offer();
    if (mode == "read") return read();
    std::fprintf(stderr, "usage: clipboard_probe offer|read\n");
    return 2;
}
