// A picture's size read from its file's header, as the file states it: a PNG, JPEG or BMP header is
// read field by field, so a stated width or height of 0 comes back as 0 (the decoders would only
// refuse the file); WebP and TIFF are asked of their libraries, other formats of stb_image.
#include "platform/image_codec.h"

#include <climits>
#include <cstring>
#include <utility>

#include <stb_image.h>
#include <webp/decode.h>

#include "platform/exif_orientation.h"
#include "platform/jpeg_segments.h"
#include "platform/tiff_codec.h"

namespace platform {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t big_endian(Bytes b, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | b[at + i];
    return value;
}

std::uint32_t little_endian(Bytes b, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | b[at + i];
    return value;
}

bool starts_with(Bytes b, std::string_view magic) {
    return b.size() >= magic.size() && std::memcmp(b.data(), magic.data(), magic.size()) == 0;
}

// The IHDR chunk comes first: width and height at bytes 16 and 20.
std::optional<PixelSize> png_size(Bytes b) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    return PixelSize{big_endian(b, 16, 4), big_endian(b, 20, 4)};
}

// The first start-of-frame segment (any coding but the tables and arithmetic-conditioning ones)
// holds the height, then the width.
std::optional<PixelSize> jpeg_size(Bytes b) {
    const auto frame = find_jpeg_segment(b, [](const JpegSegment& segment) {
        const std::uint8_t m = segment.marker;
        return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    });
    if (!frame || frame->length < 7 || frame->body.size() < 5) return std::nullopt;
    return PixelSize{big_endian(frame->body, 3, 2), big_endian(frame->body, 1, 2)};
}

// The information header follows the 14-byte file header; a 12-byte (OS/2) one has 16-bit sizes.
// A negative height means rows from the top down.
std::optional<PixelSize> bmp_size(Bytes b) {
    if (b.size() < 26) return std::nullopt;
    if (little_endian(b, 14, 4) == 12) return PixelSize{little_endian(b, 18, 2), little_endian(b, 20, 2)};
    const auto width = static_cast<std::int32_t>(little_endian(b, 18, 4));
    const auto height = static_cast<std::int32_t>(little_endian(b, 22, 4));
    if (width < 0 || height == INT32_MIN) return std::nullopt;
    return PixelSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

}  // namespace

std::optional<PixelSize> image_size(std::span<const std::uint8_t> bytes) {
    if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return png_size(bytes);
    if (starts_with(bytes, "\xFF\xD8")) {
        // The size it shows at: a quarter turn of its EXIF orientation swaps the sides.
        auto size = jpeg_size(bytes);
        if (size && swaps_sides(jpeg_orientation(bytes))) std::swap(size->width, size->height);
        return size;
    }
    if (starts_with(bytes, "BM")) return bmp_size(bytes);
    if (tiff::has_signature(bytes)) return tiff::first_picture_size(bytes);
    int width = 0;
    int height = 0;
    if (starts_with(bytes, "RIFF")) {
        if (WebPGetInfo(bytes.data(), bytes.size(), &width, &height) == 0) return std::nullopt;
        return PixelSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    }
    int channels = 0;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX) ||
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 0) {
        return std::nullopt;
    }
    return PixelSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

}  // namespace platform
