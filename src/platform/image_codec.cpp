#include "platform/image_codec.h"

#include <climits>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>
#include <webp/decode.h>

namespace platform {

namespace {

bool looks_like_webp(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

std::expected<RgbaImage, std::string> decode_webp(std::span<const std::uint8_t> bytes) {
    int width = 0;
    int height = 0;
    std::uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (pixels == nullptr) return std::unexpected(std::string("image WebP illisible"));
    RgbaImage image{width, height, std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
    WebPFree(pixels);
    return image;
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
}

}  // namespace

std::expected<RgbaImage, std::string> decode_image(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::unexpected(std::string("image vide"));
    if (looks_like_webp(bytes)) return decode_webp(bytes);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::unexpected(std::string("image trop volumineuse"));
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                            &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        return std::unexpected(std::string(reason != nullptr ? reason : "image illisible"));
    }
    RgbaImage image{width, height, std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
    stbi_image_free(pixels);
    return image;
}

std::expected<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image) {
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return std::unexpected(std::string("image vide"));
    }
    std::vector<std::uint8_t> out;
    if (stbi_write_png_to_func(append_bytes, &out, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0) {
        return std::unexpected(std::string("encodage PNG impossible"));
    }
    return out;
}

}  // namespace platform
