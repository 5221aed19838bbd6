/*
 * Walks the segments after a JPEG's opening FF D8 and returns the first one with a length field
 * that the caller's predicate accepts.
 */
#include "platform/jpeg_segments.h"

#include <algorithm>

namespace platform {

std::optional<JpegSegment> find_jpeg_segment(std::span<const std::uint8_t> b,
                                             const std::function<bool(const JpegSegment&)>& wanted) {
    if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // segments without a length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // the end, or the picture's data
        const std::uint32_t length = (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
        if (length < 2) return std::nullopt;
        // The loop condition keeps the subtraction from wrapping. A body cut short by the end of
        // the bytes is still offered to the predicate.
        const JpegSegment segment{marker, length, b.subspan(at + 4, std::min<std::size_t>(length - 2, b.size() - at - 4))};
        if (wanted(segment)) return segment;
        // The length leaves out the two marker bytes: 16 at offset 2 leads to 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace platform
