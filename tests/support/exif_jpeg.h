#pragma once
// JPEG files as phones write them: the picture as the sensor stored it, and an EXIF segment that
// says how to turn it for showing.

#include <array>
#include <cstdint>
#include <vector>

namespace test {

using Colour = std::array<int, 3>;
inline constexpr Colour kQuadrantRed{230, 20, 20};
inline constexpr Colour kQuadrantGreen{20, 200, 40};
inline constexpr Colour kQuadrantBlue{20, 40, 230};
inline constexpr Colour kQuadrantWhite{250, 250, 250};

// A `width` × `height` JPEG file (even sides) whose quarters are red and green on the top half,
// blue and white on the bottom one.
std::vector<std::uint8_t> quadrant_jpeg(int width, int height);

// `jpeg` with an APP1 EXIF segment right after its start, whose first directory holds one entry
// (the maker) before the orientation tag, in little-endian ("II") or big-endian ("MM") order.
std::vector<std::uint8_t> with_exif_orientation(std::vector<std::uint8_t> jpeg, int orientation, bool little = true);

}  // namespace test
