#pragma once
// TIFF pictures through libtiff, read from memory. A file may hold several pictures (the pages of a
// scan); reduced-resolution copies of a picture (thumbnails) are not counted among them. Used by
// image_codec, which chooses the decoder.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "platform/image_codec.h"

namespace platform::tiff {

// Whether the bytes start as a TIFF file does (classic or BigTIFF, either byte order).
bool has_signature(std::span<const std::uint8_t> bytes);

// The number of pictures in the file (at least 1), or why it cannot be read.
std::expected<std::size_t, Failure> picture_count(std::span<const std::uint8_t> bytes);

// The width and height the file states for its first picture, or none when they cannot be read.
std::optional<PixelSize> first_picture_size(std::span<const std::uint8_t> bytes);

// Picture `index` (0-based, among the counted pictures) as 8-bit RGBA with straight alpha. A
// picture of more than `limit` bytes of RGBA pixels is refused before it is decoded.
std::expected<RgbaImage, Failure> decode(std::span<const std::uint8_t> bytes, std::size_t index,
                                         std::uint64_t limit);

}  // namespace platform::tiff
