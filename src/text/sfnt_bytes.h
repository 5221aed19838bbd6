#pragma once
// Big-endian numbers in sfnt font data. Callers check the bounds before reading.

#include <cstddef>
#include <cstdint>

#include "pdf/bytes.h"

namespace sfnt {

inline std::uint16_t u16(const pdf::Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

inline std::uint32_t u32(const pdf::Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

inline void put16(pdf::Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void put32(pdf::Bytes& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v >> 16));
    put16(out, static_cast<std::uint16_t>(v));
}

inline void set32(pdf::Bytes& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 24);
    out[at + 1] = static_cast<std::uint8_t>(v >> 16);
    out[at + 2] = static_cast<std::uint8_t>(v >> 8);
    out[at + 3] = static_cast<std::uint8_t>(v);
}

// The three fields that let a reader binary-search `count` entries of `unit` bytes: searchRange
// (unit × the largest power of two ≤ count), entrySelector (that power's exponent), rangeShift.
inline void put_search_fields(pdf::Bytes& out, std::size_t count, std::size_t unit) {
    std::uint16_t selector = 0;
    while ((std::size_t{2} << selector) <= count) ++selector;
    const std::size_t search_range = unit << selector;
    put16(out, static_cast<std::uint16_t>(search_range));
    put16(out, selector);
    put16(out, static_cast<std::uint16_t>(unit * count - search_range));
}

}  // namespace sfnt
