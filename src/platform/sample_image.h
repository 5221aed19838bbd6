#pragma once
// An 8-bit image of one (grey) or three (RGB) components per pixel, as PDF image streams hold them.

#include <cstdint>
#include <vector>

namespace platform {

struct SampleImage {
    int width = 0;
    int height = 0;
    int components = 0;                 // 1 or 3
    std::vector<std::uint8_t> samples;  // width × height × components, rows top to bottom

    bool empty() const { return width <= 0 || height <= 0 || components <= 0; }
};

}  // namespace platform
