/*
 * Finds the EXIF orientation of a JPEG file and rearranges decoded pixels to match it.
 * jpeg_orientation() picks out the EXIF segment and hands the TIFF structure in it to
 * tiff_orientation(), which walks the first directory through the bounds-checked TiffReader.
 * Missing or malformed data ends as 1, which upright() treats as nothing to do.
 */
#include "platform/exif_orientation.h"

#include <cstring>
#include <optional>
#include <utility>

#include "platform/jpeg_segments.h"

namespace platform {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads of the TIFF structure inside the EXIF segment, in its byte order; nothing past its end.
class TiffReader {
public:
    explicit TiffReader(Bytes tiff) : tiff_(tiff) {}

    // Must succeed before other numbers are read, since it sets the order number() uses. The 42 at
    // offset 2 is read in that order and so confirms it.
    bool read_byte_order() {
        if (tiff_.size() < 8) return false;
        if (tiff_[0] == 'I' && tiff_[1] == 'I') {
            little_ = true;
        } else if (tiff_[0] == 'M' && tiff_[1] == 'M') {
            little_ = false;
        } else {
            return false;
        }
        return number(2, 2) == std::optional<std::uint32_t>(42);
    }

    std::optional<std::uint32_t> number(std::size_t at, std::size_t size) const {
        // Compares by subtraction, because at + size could wrap around for a huge offset taken
        // from the file.
        if (at > tiff_.size() || size > tiff_.size() - at) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // Takes the most significant byte first in either order: little-endian 12 01 is read
            // from its end and gives 0x0112, as big-endian 01 12 does from its start.
            const std::uint8_t byte = tiff_[at + (little_ ? size - 1 - i : i)];
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    Bytes tiff_;
    bool little_ = true;
};

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kShortType = 3;

// The orientation tag of the first picture's directory (IFD0) of an EXIF TIFF structure.
int tiff_orientation(Bytes tiff) {
    TiffReader reader(tiff);
    if (!reader.read_byte_order()) return 1;
    const auto directory = reader.number(4, 4);
    if (!directory) return 1;
    const auto entries = reader.number(*directory, 2);
    if (!entries) return 1;
    for (std::uint32_t i = 0; i < *entries; ++i) {
        // A directory is a 2-byte count followed by 12-byte entries: tag, type, count and value.
        // With the directory at 8, the entries start at 10, 22, 34 and so on.
        const std::size_t entry = std::size_t(*directory) + 2 + std::size_t(i) * 12;
        const auto tag = reader.number(entry, 2);
        if (!tag) return 1;
        if (*tag != kOrientationTag) continue;
        if (reader.number(entry + 2, 2) != std::optional<std::uint32_t>(kShortType)) return 1;
        // A short fills the first two bytes of the 4-byte value field in both byte orders, so two
        // bytes are read here, not four.
        const auto value = reader.number(entry + 8, 2);
        return value && *value >= 1 && *value <= 8 ? static_cast<int>(*value) : 1;
    }
    return 1;
}

}  // namespace

int jpeg_orientation(Bytes b) {
    constexpr std::size_t kHeader = 6;  // "Exif" and two zero bytes
    const auto exif = find_jpeg_segment(b, [](const JpegSegment& segment) {
        // Other data, such as XMP, also uses marker 0xE1, so the signature decides. The size test
        // comes first to keep memcmp inside the body.
        return segment.marker == 0xE1 && segment.body.size() >= kHeader &&
               std::memcmp(segment.body.data(), "Exif\0\0", kHeader) == 0;
    });
    // A segment the file cuts short is not read at all.
    if (!exif || !exif->complete()) return 1;
    // Offsets in the TIFF structure count from its own first byte, just after the signature.
    return tiff_orientation(exif->body.subspan(kHeader));
}

RgbaImage upright(RgbaImage image, int orientation) {
    if (orientation < 2 || orientation > 8 || image.empty()) return image;
    const std::size_t w = static_cast<std::size_t>(image.width);
    const std::size_t h = static_cast<std::size_t>(image.height);
    const bool swapped = swaps_sides(orientation);
    const std::size_t out_w = swapped ? h : w;
    const std::size_t out_h = swapped ? w : h;
    RgbaImage out{static_cast<int>(out_w), static_cast<int>(out_h), std::vector<std::uint8_t>(out_w * out_h * 4)};
    for (std::size_t y = 0; y < out_h; ++y) {
        for (std::size_t x = 0; x < out_w; ++x) {
            // The stored pixel that shows at (x, y).
            std::size_t sx = x, sy = y;
            // Each case maps an output position back to its source. For 6 with a stored picture 4
            // wide and 3 high, the output is 3 by 4: its (0, 0) comes from stored (0, 2), the
            // bottom-left corner, and its (2, 0) from stored (0, 0).
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: break;
            }
            std::memcpy(&out.pixels[(y * out_w + x) * 4], &image.pixels[(sy * w + sx) * 4], 4);
        }
    }
    return out;
}

}  // namespace platform
