#pragma once
// Raster images: decoding PNG, JPEG, BMP and WebP to 8-bit RGBA, encoding PNG.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4, rows top to bottom

    bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes PNG, JPEG, BMP (and the other formats stb_image reads) or WebP; the error is the
// decoder's own text.
std::expected<RgbaImage, std::string> decode_image(std::span<const std::uint8_t> bytes);

// Encodes RGBA pixels as PNG.
std::expected<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image);

}  // namespace platform
