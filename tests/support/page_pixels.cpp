/*
 * Produces RGB images of a page in two ways, from the engine in memory and by running pdftoppm on
 * a file in a temporary folder. Both store their scale in pixels per point with the image, so the
 * same page coordinates can be looked up in either, and near then compares the colours found.
 */
#include "support/page_pixels.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test {

Pixel PageImage::at(float x, float y) const {
    // Page y grows upward while rows count down from the top: at scale 2 in an image 200 pixels
    // high, y = 30 gives row 200 - 60 = 140.
    return pixel(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(static_cast<float>(height) - y * scale)));
}

Pixel PageImage::pixel(int column, int row) const {
    column = std::clamp(column, 0, width - 1);
    row = std::clamp(row, 0, height - 1);
    const std::size_t offset = (static_cast<std::size_t>(row) * width + column) * 3;
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

PageImage engine_render(const Document& document, float scale) {
    auto size = document.page_size(0);
    if (!size) return {};
    auto page = document.render_page(0, size->width * scale);
    if (!page) return {};
    PageImage image{page->pixel_width, page->pixel_height, {}, scale};
    image.rgb.reserve(page->pixels.size() / 4 * 3);
    // The engine gives four bytes per pixel; the fourth is dropped.
    for (std::size_t i = 0; i + 3 < page->pixels.size(); i += 4) {
        image.rgb.insert(image.rgb.end(), {page->pixels[i], page->pixels[i + 1], page->pixels[i + 2]});
    }
    return image;
}

std::optional<PageImage> poppler_render(const TempDir& dir, const pdf::Bytes& file, int page, int dpi) {
    const auto input = dir / "poppler-input.pdf";
    const auto output = dir / "poppler-output";
    {
        // The inner scope closes the stream, so the file is flushed before pdftoppm opens it.
        std::ofstream out(input, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // Paths of our own temporary folder, quoted; nothing from outside reaches the command.
    const std::string number = std::to_string(page);
    // With -singlefile the output name gets no page number, so the result is found at the given
    // path plus .ppm.
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + number + " -l " + number + " -singlefile '" + input.string() + "' '" +
                                output.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::istringstream ppm(read_file(output.string() + ".ppm"));
    std::string magic;
    int width = 0, height = 0, max = 0;
    ppm >> magic >> width >> height >> max;
    // A single whitespace byte ends the P6 header; skipping more could swallow pixel bytes that
    // look like spaces.
    ppm.get();
    if (magic != "P6" || width <= 0 || height <= 0) return std::nullopt;
    PageImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3),
                    static_cast<float>(dpi) / 72};
    ppm.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    if (!ppm) return std::nullopt;
    return image;
}

bool near(Pixel got, Pixel want, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(int(got[i]) - int(want[i])) > tolerance) return false;
    }
    return true;
}

}  // namespace test
