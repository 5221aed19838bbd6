#pragma once
// TIFF files written by libtiff for the tests: one picture or several, in the layouts scanners and
// image programs produce (RGB, RGB with alpha, one bit per pixel compressed as a fax, a reduced
// copy of the first picture as a thumbnail).

#include <cstdint>
#include <vector>

#include "platform/image_codec.h"

namespace test {

enum class TiffLayout {
    Rgb,        // 8-bit RGB, LZW
    RgbAlpha,   // 8-bit RGB with unassociated alpha, Deflate
    Bilevel,    // 1 bit per pixel (dark where the red byte is below 128), CCITT group 4
    Thumbnail,  // 8-bit RGB marked as a reduced-resolution copy
};

struct TiffPicture {
    platform::RgbaImage image;
    TiffLayout layout = TiffLayout::Rgb;
};

// The bytes of a TIFF file holding the pictures in order, one directory each.
std::vector<std::uint8_t> tiff_file(const std::vector<TiffPicture>& pictures);

}  // namespace test
