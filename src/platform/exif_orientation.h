#pragma once
// The orientation a camera records in a JPEG file's EXIF data: phones store the picture as the
// sensor read it and say in a tag how to turn it (1 upright … 8), rather than turning the pixels.

#include <cstdint>
#include <span>

#include "platform/image_codec.h"

namespace platform {

// The EXIF orientation of a JPEG file (1 … 8), 1 when the file has none, has a value outside that
// range or is not a JPEG file. Reads only what the file's own offsets point at, within its bytes.
int jpeg_orientation(std::span<const std::uint8_t> bytes);

// Whether the orientation swaps the picture's width and height (5 … 8: a quarter turn).
inline bool swaps_sides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The picture turned and mirrored as `orientation` says, so that it shows upright: 2 mirrors it
// left to right, 3 turns it half a turn, 4 mirrors it top to bottom, 5 mirrors it along the
// diagonal from its top-left corner, 6 turns it a quarter turn clockwise, 7 mirrors it along the
// other diagonal, 8 turns it a quarter turn anticlockwise; 1 and anything else leave it.
RgbaImage upright(RgbaImage image, int orientation);

}  // namespace platform
