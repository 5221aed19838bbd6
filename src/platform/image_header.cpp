// A picture's size read from its file's header, as the file states it: a PNG, JPEG or BMP header is
// read field by field, so a stated width or height of 0 comes back as 0 (the decoders would only
// refuse the file); WebP and TIFF are asked of their libraries, other formats of stb_image.
#include "platform/image_codec.h"

#include <climits>
#include <cstring>

#include <stb_image.h>
#include <webp/decode.h>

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
        const std::uint32_t length = big_endian(b, at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size() || length < 7) return std::nullopt;
            return PixelSize{big_endian(b, at + 7, 2), big_endian(b, at + 5, 2)};
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2) return std::nullopt;  // no frame before the data
        at += 2 + length;
    }
    return std::nullopt;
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
    if (starts_with(bytes, "\xFF\xD8")) return jpeg_size(bytes);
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
