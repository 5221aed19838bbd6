// Writes one icon of the program's set as the toolbar draws it (grey, light theme), flattened on
// a background colour, so that a real-window test can find that button on a screenshot.
//   icon_png <name> <pixels> <background #rrggbb> <output.png>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "controls/icons.h"
#include "platform/image_codec.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: icon_png <name> <pixels> <#rrggbb> <output.png>\n");
        return 2;
    }
    const auto pixels = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const unsigned long background = std::strtoul(argv[3] + (argv[3][0] == '#' ? 1 : 0), nullptr, 16);
    auto image = app::rasterize_icon(argv[1], app::icon_grey(false), pixels);
    if (!image) return 1;
    // Premultiplied colour over the background: what blending the texture on the bar gives.
    const int back[3] = {int(background >> 16 & 0xFF), int(background >> 8 & 0xFF), int(background & 0xFF)};
    for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
        const int alpha = image->pixels[i + 3];
        for (int c = 0; c < 3; ++c) {
            image->pixels[i + c] = static_cast<std::uint8_t>(image->pixels[i + c] + back[c] * (255 - alpha) / 255);
        }
        image->pixels[i + 3] = 255;
    }
    auto png = platform::encode_png(*image);
    if (!png) return 1;
    std::ofstream(argv[4], std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    return 0;
}
