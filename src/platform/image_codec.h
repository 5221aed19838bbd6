#pragma once
// Raster images: decoding PNG, JPEG, BMP, WebP and TIFF to 8-bit RGBA, encoding PNG.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/image_format.h"

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4, rows top to bottom

    bool empty() const { return width <= 0 || height <= 0; }
};

// A picture's size in pixels as its file states it (possibly 0).
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The format a file name's extension names (png, jpg, jpeg, bmp, webp, tif, tiff, in any case),
// or nothing.
std::optional<ImageFormat> image_format_for_path(const std::filesystem::path& path);

// Decodes PNG, JPEG, BMP (and the other formats stb_image reads), WebP or TIFF (its first
// picture), whichever the bytes hold, upright (a JPEG file turned as its EXIF orientation says,
// a TIFF file as its own tag says); a refusal carries the decoder's own words. A picture whose header
// claims more than 512 MiB of RGBA pixels is refused before it is decoded.
std::expected<RgbaImage, Failure> decode_image(std::span<const std::uint8_t> bytes);

// Decodes picture `index` (0-based; only a TIFF file holds more than one) of the bytes as
// `format` only: data of any other format is refused, even one that decode_image would read, so
// that a file is read as what its name says it is.
std::expected<RgbaImage, Failure> decode_image_as(std::span<const std::uint8_t> bytes, ImageFormat format,
                                                  std::size_t index = 0);

// The number of pictures of the bytes read as `format`: the pages of a TIFF file, 1 for the other
// formats (which the decoder then reads or refuses).
std::expected<std::size_t, Failure> picture_count(std::span<const std::uint8_t> bytes, ImageFormat format);

// The size of the (first) picture as the file's header states it, without decoding the pixels,
// its sides swapped when the JPEG file's EXIF orientation turns it a quarter turn (as the decoders
// give it); none when the header cannot be read.
std::optional<PixelSize> image_size(std::span<const std::uint8_t> bytes);

// Encodes RGBA pixels as PNG (RGB when every pixel is opaque). Safe to call from several threads.
std::expected<std::vector<std::uint8_t>, Failure> encode_png(const RgbaImage& image);

}  // namespace platform
