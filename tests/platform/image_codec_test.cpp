#include "platform/image_codec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <webp/encode.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 × 2 image with a different colour in every pixel, opaque.
platform::RgbaImage sample() {
    platform::RgbaImage image{3, 2, {}};
    for (std::uint8_t i = 0; i < 6; ++i) image.pixels.insert(image.pixels.end(), {std::uint8_t(i * 40), 10, std::uint8_t(250 - i * 40), 255});
    return image;
}

void append(void* out, void* data, int size) {
    auto* bytes = static_cast<Bytes*>(out);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes encoded(platform::ImageFormat format) {
    const platform::RgbaImage image = sample();
    Bytes out;
    switch (format) {
        case platform::ImageFormat::Png: return platform::encode_png(image).value();
        case platform::ImageFormat::Jpeg: stbi_write_jpg_to_func(append, &out, 3, 2, 4, image.pixels.data(), 100); break;
        case platform::ImageFormat::Bmp: stbi_write_bmp_to_func(append, &out, 3, 2, 4, image.pixels.data()); break;
        case platform::ImageFormat::WebP: {
            std::uint8_t* webp = nullptr;
            const std::size_t size = WebPEncodeLosslessRGBA(image.pixels.data(), 3, 2, 12, &webp);
            out.assign(webp, webp + size);
            WebPFree(webp);
            break;
        }
    }
    return out;
}

const platform::ImageFormat kFormats[] = {platform::ImageFormat::Png, platform::ImageFormat::Jpeg,
                                          platform::ImageFormat::Bmp, platform::ImageFormat::WebP};

}  // namespace

TEST(ImageCodec, DecodesEachFormatAsItselfOnly) {
    for (platform::ImageFormat format : kFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        const Bytes bytes = encoded(format);
        auto image = platform::decode_image_as(bytes, format);
        ASSERT_TRUE(image) << image.error();
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        ASSERT_EQ(image->pixels.size(), 24u);
        // Lossless formats give the pixels back; JPEG only close to them.
        const int tolerance = format == platform::ImageFormat::Jpeg ? 40 : 0;
        for (std::size_t i = 0; i < 24; ++i) EXPECT_NEAR(image->pixels[i], sample().pixels[i], tolerance) << i;
        for (platform::ImageFormat other : kFormats) {
            if (other != format) EXPECT_FALSE(platform::decode_image_as(bytes, other));
        }
        EXPECT_TRUE(platform::decode_image(bytes));
    }
}

TEST(ImageCodec, RefusesEmptyAndDamagedData) {
    EXPECT_FALSE(platform::decode_image_as({}, platform::ImageFormat::Png));
    Bytes truncated = encoded(platform::ImageFormat::Png);
    truncated.resize(30);
    EXPECT_FALSE(platform::decode_image_as(truncated, platform::ImageFormat::Png));
    EXPECT_FALSE(platform::encode_png(platform::RgbaImage{}));
}

TEST(ImageCodec, AnOpaquePictureIsWrittenWithoutItsAlphaChannel) {
    // The colour type byte of the header: 2 RGB, 6 RGBA.
    const platform::RgbaImage opaque{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    const platform::RgbaImage faded{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
    for (const auto& [image, colour_type] : {std::pair{opaque, 2}, std::pair{faded, 6}}) {
        auto png = platform::encode_png(image);
        ASSERT_TRUE(png);
        ASSERT_GT(png->size(), 25u);
        EXPECT_EQ((*png)[25], colour_type);
        auto back = platform::decode_image_as(*png, platform::ImageFormat::Png);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->pixels, image.pixels);
    }
}

// A PNG header claiming width × height RGBA pixels, with no pixel data.
Bytes claimed_png(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(side >> shift));
    }
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // 8-bit RGBA, CRC not checked
    png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return png;
}

// Pictures of 13 GiB and of 800 MB are refused from their header alone, before any pixel memory
// is asked for (the codec itself refuses the first; the program's 512 MiB limit the second).
TEST(ImageCodec, RefusesAPictureTooLargeFromItsHeader) {
    EXPECT_FALSE(platform::decode_image(claimed_png(60000, 60000)));
    auto image = platform::decode_image(claimed_png(20000, 10000));
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), "image trop grande (20000 × 10000 pixels)");
}

TEST(ImageCodec, FormatFollowsTheExtension) {
    struct Case {
        const char* path;
        std::optional<platform::ImageFormat> want;
    };
    const Case cases[] = {
        {"a.png", platform::ImageFormat::Png},   {"a.PNG", platform::ImageFormat::Png},
        {"a.jpg", platform::ImageFormat::Jpeg},  {"a.JPEG", platform::ImageFormat::Jpeg},
        {"a.bmp", platform::ImageFormat::Bmp},   {"a.webp", platform::ImageFormat::WebP},
        {"a.tif", std::nullopt},                 {"png", std::nullopt},
        {".png", std::nullopt},                  {"a.png.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::image_format_for_path(c.path), c.want);
    }
}
