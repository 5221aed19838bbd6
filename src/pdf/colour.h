#pragma once
// Colours as the program stores them: 8 bits per channel, straight (not premultiplied) alpha.

#include <cstdint>

namespace pdf {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Rgba&) const = default;

    static constexpr Rgba opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }
    constexpr Rgb rgb() const { return {r, g, b}; }
};

}  // namespace pdf
