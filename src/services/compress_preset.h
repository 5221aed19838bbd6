#pragma once
// The strength of the image recompression, chosen in the compress dialog.

#include <cstdint>

namespace compress {

// Target resolution and JPEG quality: Light 150 ppi / 85, Balanced 110 / 75, Strong 72 / 60.
enum class CompressPreset : std::uint8_t { Light = 0, Balanced = 1, Strong = 2 };

}  // namespace compress
