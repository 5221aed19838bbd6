/*
 * Decodes raster files to RGBA pixels and encodes RGBA pixels as PNG. A caller that knows the
 * format uses decode_image_as, which checks the signature, hands TIFF to its own codec and passes
 * the rest on to decode_image; that one chooses a decoder from the bytes alone. Both give the TIFF
 * codec the same size limit that decode_image applies to the other formats. Pixels allocated by
 * stb_image or libwebp are copied into a vector and then released with that library's own
 * function.
 */
#include "platform/image_codec.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>
#include <webp/decode.h>

#include "platform/exif_orientation.h"
#include "platform/tiff_codec.h"

namespace platform {

namespace {

// The largest decoded picture accepted, in bytes of RGBA pixels.
constexpr std::uint64_t kDecodeLimit = 512ull << 20;

// The size is tested first, so memcmp stays inside the data; input too short for the magic simply
// does not match.
bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t offset = 0) {
    return bytes.size() >= offset + magic.size() && std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

bool looks_like_webp(std::span<const std::uint8_t> bytes) {
    // Bytes 4 to 7 hold the RIFF length, which differs from file to file. The second test is
    // needed because other RIFF files, such as WAV, begin the same way.
    return starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8);
}

// The signature every file of the format starts with.
bool has_signature(std::span<const std::uint8_t> bytes, ImageFormat format) {
    switch (format) {
        // The length of each literal is found by its terminating zero, so a signature containing a
        // zero byte could not be written this way.
        case ImageFormat::Png: return starts_with(bytes, "\x89PNG\r\n\x1a\n");
        case ImageFormat::Jpeg: return starts_with(bytes, "\xFF\xD8\xFF");
        case ImageFormat::Bmp: return starts_with(bytes, "BM");
        case ImageFormat::WebP: return looks_like_webp(bytes);
        case ImageFormat::Tiff: return tiff::has_signature(bytes);
    }
    return false;
}

std::expected<RgbaImage, Failure> decode_webp(std::span<const std::uint8_t> bytes) {
    int width = 0;
    int height = 0;
    // The buffer belongs to libwebp until WebPFree, so the pixels are copied out before that call.
    std::uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (pixels == nullptr) return std::unexpected(Failure{Fault::UnreadableImage, {}, ImageFormat::WebP});
    RgbaImage image{width, height, std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
    WebPFree(pixels);
    return image;
}

// The context is the output vector of encode_png. Appending keeps the result right however many
// pieces the writer delivers.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
}

}  // namespace

std::optional<ImageFormat> image_format_for_path(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The conversion to unsigned char matters: tolower is undefined for the negative values a
    // plain char can have in a non-ASCII name.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") return ImageFormat::Png;
    if (extension == ".jpg" || extension == ".jpeg") return ImageFormat::Jpeg;
    if (extension == ".bmp") return ImageFormat::Bmp;
    if (extension == ".webp") return ImageFormat::WebP;
    if (extension == ".tif" || extension == ".tiff") return ImageFormat::Tiff;
    return std::nullopt;
}

std::expected<RgbaImage, Failure> decode_image_as(std::span<const std::uint8_t> bytes, ImageFormat format,
                                                  std::size_t index) {
    if (bytes.empty()) return std::unexpected(Failure{Fault::EmptyImage});
    // Without this test a BMP file passed as Png would be decoded all the same, since decode_image
    // goes by content.
    if (!has_signature(bytes, format)) return std::unexpected(Failure{Fault::NotOfFormat, {}, format});
    if (format == ImageFormat::Tiff) return tiff::decode(bytes, index, kDecodeLimit);
    // Comes after the signature test, so data of the wrong format is reported as NotOfFormat
    // whatever the index.
    if (index > 0) return std::unexpected(Failure{.fault = Fault::NoSuchPicture, .format = format, .picture = index});
    return decode_image(bytes);
}

std::expected<std::size_t, Failure> picture_count(std::span<const std::uint8_t> bytes, ImageFormat format) {
    // Data passed as Tiff without a TIFF signature counts as one picture; decode_image_as then
    // refuses it with NotOfFormat.
    if (format == ImageFormat::Tiff && tiff::has_signature(bytes)) return tiff::picture_count(bytes);
    return 1;
}

std::expected<RgbaImage, Failure> decode_image(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::unexpected(Failure{Fault::EmptyImage});
    if (tiff::has_signature(bytes)) return tiff::decode(bytes, 0, kDecodeLimit);
    // stb_image takes the length as an int, so a larger size would not survive the casts below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::unexpected(Failure{Fault::ImageTooHeavy});
    // The size the header claims is checked before anything is allocated: a small file can
    // announce a picture of many gigabytes.
    int width = 0;
    int height = 0;
    int channels = 0;
    const bool webp = looks_like_webp(bytes);
    const bool known = webp ? WebPGetInfo(bytes.data(), bytes.size(), &width, &height) != 0
                            : stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                                    &channels) != 0;
    // The product is formed in 64 bits, and negative sides count as 0 instead of turning into huge
    // unsigned values. 11000 × 11000 × 4 is 484,000,000 and passes; 12000 × 12000 × 4 is
    // 576,000,000, above the limit of 536,870,912. An unreadable header is not refused here but
    // left to the decoder, which reports the failure.
    if (known && std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0)) * 4 > kDecodeLimit) {
        return std::unexpected(Failure{.fault = Fault::ImageTooLarge,
                                       .width = static_cast<std::uint64_t>(width),
                                       .height = static_cast<std::uint64_t>(height)});
    }
    if (webp) return decode_webp(bytes);
    // The final 4 makes stb_image deliver RGBA whatever the file holds; `channels` still receives
    // the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                            &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        return std::unexpected(Failure{Fault::UnreadableImage, reason != nullptr ? reason : ""});
    }
    RgbaImage image{width, height, std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
    stbi_image_free(pixels);
    // A phone's photograph is stored as the sensor read it, with the turn to show it upright in
    // its EXIF data (TIFF's own orientation is applied by its reader).
    return upright(std::move(image), jpeg_orientation(bytes));
}

std::expected<std::vector<std::uint8_t>, Failure> encode_png(const RgbaImage& image) {
    // A pixel vector shorter than the stated size is refused too, because the loops below index by
    // width and height.
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return std::unexpected(Failure{Fault::EmptyImage});
    }
    const std::size_t count = std::size_t(image.width) * image.height;
    bool opaque = true;
    // Alpha is every fourth byte from index 3; the loop ends at the first value other than 255.
    for (std::size_t i = 3; i < count * 4 && opaque; i += 4) opaque = image.pixels[i] == 255;
    // An opaque picture is written without its alpha channel: a quarter less to compress and store.
    std::vector<std::uint8_t> rgb;
    if (opaque) {
        rgb.resize(count * 3);
        for (std::size_t i = 0; i < count; ++i) std::memcpy(&rgb[i * 3], &image.pixels[i * 4], 3);
    }
    const int channels = opaque ? 3 : 4;
    std::vector<std::uint8_t> out;
    // The last argument is the row stride in bytes: rows are packed, so a 10-pixel row takes 30
    // bytes as RGB and 40 as RGBA.
    if (stbi_write_png_to_func(append_bytes, &out, image.width, image.height, channels,
                               opaque ? rgb.data() : image.pixels.data(), image.width * channels) == 0) {
        return std::unexpected(Failure{Fault::EncodingFailed, {}, ImageFormat::Png});
    }
    return out;
}

}  // namespace platform
