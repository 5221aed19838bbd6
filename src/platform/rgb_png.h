#pragma once
// Writing 8-bit RGB pixels as PNG quickly: the OCR job writes one full page image at 300 ppp per
// page, where the general encoder (RGBA, strong compression) would take a second. The image only lives until the OCR program has read it, so speed beats size.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace platform {

// `rgb` holds width × height × 3 bytes, rows top to bottom.
std::expected<std::vector<std::uint8_t>, Failure> encode_rgb_png(int width, int height,
                                                                 std::span<const std::uint8_t> rgb);

}  // namespace platform
