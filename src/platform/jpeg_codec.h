#pragma once
// JPEG through libjpeg: reading the header, decoding to grey or RGB samples, encoding them.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/sample_image.h"

namespace platform {

struct JpegHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 0;  // as stored: 1 grey, 3 YCbCr/RGB, 4 CMYK
};

// The size and component count the header declares; nothing is decompressed. A refusal carries
// the decoder's own words.
std::expected<JpegHeader, Failure> read_jpeg_header(std::span<const std::uint8_t> bytes);

// Decodes to `components` (1: grey, 3: RGB) samples. The header is checked first: its size must
// be `expected_width` × `expected_height` and the decoded samples at most `limit` bytes, so a
// header claiming a huge picture is refused before any memory is taken for it.
std::expected<SampleImage, Failure> decode_jpeg(std::span<const std::uint8_t> bytes, int components,
                                                std::uint32_t expected_width, std::uint32_t expected_height,
                                                    std::size_t limit);

// Encodes grey (one-component JPEG) or RGB samples at `quality` (1 … 100).
std::expected<std::vector<std::uint8_t>, Failure> encode_jpeg(const SampleImage& image, int quality);

}  // namespace platform
