#pragma once
// Raster images: decoding PNG, JPEG, BMP and WebP to 8-bit RGBA, encoding PNG.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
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

enum class ImageFormat { Png, Jpeg, Bmp, WebP };

// The format a file name's extension names (png, jpg, jpeg, bmp, webp, in any case), or nothing.
std::optional<ImageFormat> image_format_for_path(const std::filesystem::path& path);

// Decodes PNG, JPEG, BMP (and the other formats stb_image reads) or WebP, whichever the bytes hold;
// the error is the decoder's own text. A picture whose header claims more than 512 MiB of RGBA
// pixels is refused before it is decoded.
std::expected<RgbaImage, std::string> decode_image(std::span<const std::uint8_t> bytes);

// Decodes the bytes as `format` only: data of any other format is refused, even one that
// decode_image would read, so that a file is read as what its name says it is.
std::expected<RgbaImage, std::string> decode_image_as(std::span<const std::uint8_t> bytes, ImageFormat format);

// Encodes RGBA pixels as PNG (RGB when every pixel is opaque). Safe to call from several threads.
std::expected<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image);

}  // namespace platform
