// The Capture tool: the page, or a zone of it, rendered and put on the clipboard as an image.
#include "app/app_state.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>


namespace app {

namespace {

// The part of a rendered page inside [left, right) × [top, bottom) pixels.
platform::RgbaImage crop(const pdf::RenderedPage& page, int left, int top, int right, int bottom) {
    platform::RgbaImage image;
    image.width = right - left;
    image.height = bottom - top;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        const std::size_t from = (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(page.pixel_width) +
                                  static_cast<std::size_t>(left)) * 4;
        std::copy_n(page.pixels.begin() + static_cast<std::ptrdiff_t>(from), row,
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    return image;
}

}  // namespace

// Copies the page, or a zone of it, to the clipboard as an image. The zone is in points of
// the page as shown (after its rotation), from its top-left corner, y downwards.
void AppState::capture(std::uint64_t page, std::optional<ViewRect> zone) {
    auto geometry = doc.page_size(page);
    if (!geometry) {
        show_error("Capture impossible : " + geometry.error().message());
        return;
    }
    const float percent = static_cast<float>(std::max<std::uint32_t>(config.prefs.capture_percent, 1));
    auto rendered = doc.render_page(page, percent / 100.0f * geometry->display_width);
    if (!rendered) {
        show_error("Capture impossible : " + rendered.error().message());
        return;
    }
    int left = 0, top = 0, right = rendered->pixel_width, bottom = rendered->pixel_height;
    if (zone) {
        // Pixels per point of the page as shown; the rendered width may differ from the one asked.
        const double d = static_cast<double>(rendered->pixel_width) / std::max(geometry->display_width, 1.0f);
        // Kept in the int range before converting (a value beyond it, or NaN, names no pixel).
        auto pixel = [](double value) { return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -1.0e9, 1.0e9)); };
        left = std::max(pixel(std::floor(zone->x0 * d)), 0);
        top = std::max(pixel(std::floor(zone->y0 * d)), 0);
        right = std::min(pixel(std::ceil(zone->x1 * d)), rendered->pixel_width);
        bottom = std::min(pixel(std::ceil(zone->y1 * d)), rendered->pixel_height);
    }
    if (right - left < 1 || bottom - top < 1) {
        show_error("Capture impossible : zone hors de la page");
        return;
    }
    const platform::RgbaImage image = crop(*rendered, left, top, right, bottom);
    if (auto put = desktop.image_clipboard->put(image); !put) {
        show_error("Capture impossible : le presse-papiers n'accepte pas l'image.");
        return;
    }
    set_status_string(fmt::format("{} copiée dans le presse-papiers ({} × {} px).", zone ? "Zone" : "Page",
                                  image.width, image.height));
}

}  // namespace app
