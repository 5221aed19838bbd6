#include "controls/icons.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <fmt/format.h>

#include "controls/icon_table.h"
#include "platform/svg_raster.h"

namespace app {

namespace {

// The rasteriser gives premultiplied alpha; the toolkit's renderer blends straight alpha, so
// premultiplied edges would come out darker than the icon colour.
platform::RgbaImage to_straight_alpha(platform::RgbaImage image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned alpha = image.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            const unsigned value = image.pixels[i + c];
            image.pixels[i + c] = alpha == 0 ? 0 : std::uint8_t(std::min(255u, (value * 255 + alpha / 2) / alpha));
        }
    }
    return image;
}

}  // namespace

IconColour icon_grey(bool dark) { return dark ? IconColour{201, 209, 220} : IconColour{69, 75, 85}; }

IconColour icon_selected_colour(bool dark) { return dark ? IconColour{91, 156, 248} : IconColour{37, 99, 235}; }

std::string icon_colour_text(IconColour colour) {
    return fmt::format("#{:02x}{:02x}{:02x}", colour.r, colour.g, colour.b);
}

std::string icon_svg_document(std::string_view body, IconColour colour, std::uint32_t pixel_size) {
    const std::string colour_text = icon_colour_text(colour);
    std::string filled(body);
    static constexpr std::string_view kFill = "{fill}";
    for (std::size_t at = filled.find(kFill); at != std::string::npos; at = filled.find(kFill, at + colour_text.size()))
        filled.replace(at, kFill.size(), colour_text);
    return fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" viewBox="0 0 24 24" )"
        R"(fill="none" stroke="{1}" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">)"
        "{2}</svg>",
        pixel_size, colour_text, filled);
}

std::optional<platform::RgbaImage> rasterize_icon(std::string_view name, IconColour colour,
                                                  std::uint32_t pixel_size) {
    if (pixel_size == 0) return std::nullopt;
    const std::optional<std::string_view> body = icon_body(name);
    if (!body) return std::nullopt;
    // Sizes beyond int are refused like any size the rasteriser does not take.
    const int side = pixel_size > std::uint32_t(INT_MAX) ? INT_MAX : int(pixel_size);
    auto image = platform::rasterize_svg(icon_svg_document(*body, colour, pixel_size), side, side);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<ImTextureID> GlTextureUploader::upload(const std::string& /*name*/, const platform::RgbaImage& image) {
    // OpenGL 3.0 has no object labels: the name only matters to other uploaders.
    auto texture = platform::Texture::create(image);
    if (!texture) return std::nullopt;
    textures_.push_back(std::move(*texture));
    return textures_.back().imgui_id();
}

Icons::Icons() : Icons(std::make_unique<GlTextureUploader>()) {}

Icons::Icons(std::unique_ptr<TextureUploader> uploader, Rasterizer rasterize)
    : uploader_(std::move(uploader)), rasterize_(std::move(rasterize)) {}

std::size_t Icons::KeyHash::operator()(const Key& key) const noexcept {
    const std::size_t packed = (std::size_t(key.colour.r) << 16 | std::size_t(key.colour.g) << 8 | key.colour.b) ^
                               (std::size_t(key.pixel_size) << 24);
    return std::hash<std::string>{}(key.name) ^ (packed * 0x9e3779b97f4a7c15ULL);
}

std::optional<ImTextureID> Icons::texture(std::string_view name, IconColour colour, std::uint32_t pixel_size) {
    Key key{std::string(name), colour, pixel_size};
    if (auto found = entries_.find(key); found != entries_.end()) return found->second;

    std::optional<ImTextureID> texture;
    if (auto image = rasterize_(name, colour, pixel_size)) {
        texture = uploader_->upload(fmt::format("icon-{}-{}", name, pixel_size), to_straight_alpha(std::move(*image)));
    }
    entries_.emplace(std::move(key), texture);
    return texture;
}

}  // namespace app
