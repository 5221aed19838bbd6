#pragma once
// The marker segments at the head of a JPEG file, before its picture data: the frame header that
// gives the picture's size, the application segments that carry metadata such as EXIF.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace platform {

struct JpegSegment {
    std::uint8_t marker = 0;
    std::uint32_t length = 0;            // as the file states it, its two length bytes included
    std::span<const std::uint8_t> body;  // what follows the length, cut short where the file ends

    bool complete() const { return length >= 2 && body.size() == length - 2u; }
};

// The first segment before the picture's data that `wanted` accepts; none when the bytes are no
// JPEG file, are damaged, or the data or the end come first.
std::optional<JpegSegment> find_jpeg_segment(std::span<const std::uint8_t> bytes,
                                             const std::function<bool(const JpegSegment&)>& wanted);

}  // namespace platform
