#pragma once
// The key by which image extraction recognises an image it has already written.

#include <cstdint>

#include "platform/image_codec.h"

namespace objects {

// SipHash-1-3 with both keys zero over the width and the height (4 bytes each, little-endian),
// the number of RGBA bytes (8 bytes, little-endian) and the RGBA bytes: equal pictures of equal
// size give equal keys, and the size is part of the key.
std::uint64_t repetition_key(const platform::RgbaImage& image);

}  // namespace objects
