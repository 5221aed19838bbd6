/*
 * Checks decoding, encoding and reading the size of pictures in five formats. The inputs are built
 * in memory, either by an image writer or byte by byte as a bare header. Small pictures with known
 * pixels go through a writer and back through the decoder, then are compared. Headers that claim
 * huge sizes with no pixels behind them show that a picture is refused for its stated size, and
 * that the size can be read without decoding.
 */
#include "platform/image_codec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <webp/encode.h>

#include "support/tiff_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 × 2 image with a different colour in every pixel, opaque.
platform::RgbaImage sample() {
    platform::RgbaImage image{3, 2, {}};
    // Red rises and blue falls by 40 a pixel: the first is (0, 10, 250), the last (200, 10, 50).
    // With alpha at 255, JPEG, which has no alpha channel, can be held to the same comparison.
    for (std::uint8_t i = 0; i < 6; ++i) image.pixels.insert(image.pixels.end(), {std::uint8_t(i * 40), 10, std::uint8_t(250 - i * 40), 255});
    return image;
}

// Callback for the stb writers, which may hand over a file in several pieces. `out` is the context
// pointer passed to them, here a Bytes, and each piece goes at its end.
void append(void* out, void* data, int size) {
    auto* bytes = static_cast<Bytes*>(out);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes encoded(platform::ImageFormat format) {
    const platform::RgbaImage image = sample();
    Bytes out;
    switch (format) {
        case platform::ImageFormat::Png: return platform::encode_png(image).value();
        // Quality 100 keeps the loss within the tolerance of 40 that the round-trip test grants
        // JPEG.
        case platform::ImageFormat::Jpeg: stbi_write_jpg_to_func(append, &out, 3, 2, 4, image.pixels.data(), 100); break;
        case platform::ImageFormat::Bmp: stbi_write_bmp_to_func(append, &out, 3, 2, 4, image.pixels.data()); break;
        case platform::ImageFormat::WebP: {
            std::uint8_t* webp = nullptr;
            // A row is 3 pixels of 4 bytes, hence the stride of 12. The encoder allocates the
            // buffer, which is copied and then has to be given back with WebPFree.
            const std::size_t size = WebPEncodeLosslessRGBA(image.pixels.data(), 3, 2, 12, &webp);
            out.assign(webp, webp + size);
            WebPFree(webp);
            break;
        }
        case platform::ImageFormat::Tiff: return test::tiff_file({{image}});
    }
    return out;
}

// A format must be listed here to be tried against the others; the compiler does not notice one
// left out.
const platform::ImageFormat kFormats[] = {platform::ImageFormat::Png, platform::ImageFormat::Jpeg,
                                          platform::ImageFormat::Bmp, platform::ImageFormat::WebP,
                                          platform::ImageFormat::Tiff};

}  // namespace

// Each file is also offered under the four other formats and must be refused there: the format a
// caller names is a demand, not a hint. decode_image gets no format and has to find it from the
// bytes.
TEST(ImageCodec, DecodesEachFormatAsItselfOnly) {
    for (platform::ImageFormat format : kFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        const Bytes bytes = encoded(format);
        auto image = platform::decode_image_as(bytes, format);
        ASSERT_TRUE(image) << static_cast<int>(image.error().fault);
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        // 3 × 2 pixels of 4 bytes. Asserted rather than expected, because the loop below indexes
        // 24 bytes.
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
    // The signature and the header chunk take 33 bytes, so this cut falls inside the header's
    // checksum.
    truncated.resize(30);
    EXPECT_FALSE(platform::decode_image_as(truncated, platform::ImageFormat::Png));
    EXPECT_FALSE(platform::encode_png(platform::RgbaImage{}));
}

TEST(ImageCodec, AnOpaquePictureIsWrittenWithoutItsAlphaChannel) {
    // The colour type byte of the header: 2 RGB, 6 RGBA.
    const platform::RgbaImage opaque{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    // One translucent pixel is enough to keep the alpha channel for the whole picture.
    const platform::RgbaImage faded{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
    for (const auto& [image, colour_type] : {std::pair{opaque, 2}, std::pair{faded, 6}}) {
        auto png = platform::encode_png(image);
        ASSERT_TRUE(png);
        ASSERT_GT(png->size(), 25u);
        // Before the colour type come 8 bytes of signature, 8 of chunk length and name, 8 of width
        // and height, and 1 of bit depth: 25 in all.
        EXPECT_EQ((*png)[25], colour_type);
        auto back = platform::decode_image_as(*png, platform::ImageFormat::Png);
        ASSERT_TRUE(back);
        // The decoder gives four channels in both cases, with 255 for the alpha that the file left
        // out.
        EXPECT_EQ(back->pixels, image.pixels);
    }
}

// A PNG header claiming width × height RGBA pixels, with no pixel data.
Bytes claimed_png(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t side : {width, height}) {
        // PNG stores numbers highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(side >> shift));
    }
    // The first five bytes complete the 13 of the header; the last four take the place of its CRC.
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
    // 20000 × 10000 × 4 is 800,000,000 bytes, above the limit of 536,870,912. The error carries
    // the stated size, so a message can name it.
    EXPECT_EQ(image.error().fault, platform::Fault::ImageTooLarge);
    EXPECT_EQ(image.error().width, 20000u);
    EXPECT_EQ(image.error().height, 10000u);
}

TEST(ImageCodec, FormatFollowsTheExtension) {
    struct Case {
        const char* path;
        std::optional<platform::ImageFormat> want;
    };
    // Only the last extension counts, in capitals or not. A name that is nothing but ".png" has no
    // extension, as in std::filesystem.
    const Case cases[] = {
        {"a.png", platform::ImageFormat::Png},   {"a.PNG", platform::ImageFormat::Png},
        {"a.jpg", platform::ImageFormat::Jpeg},  {"a.JPEG", platform::ImageFormat::Jpeg},
        {"a.bmp", platform::ImageFormat::Bmp},   {"a.webp", platform::ImageFormat::WebP},
        {"a.tif", platform::ImageFormat::Tiff},  {"a.TIFF", platform::ImageFormat::Tiff},
        {"a.tiff.gz", std::nullopt},             {"png", std::nullopt},
        {".png", std::nullopt},                  {"a.png.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::image_format_for_path(c.path), c.want);
    }
}

// A picture of `width` × `height` pixels whose colour and opacity vary with the position.
platform::RgbaImage gradient(int width, int height, bool translucent) {
    platform::RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha steps through 55, 105, 155, 205 and 255 along the diagonals. It stays above 0,
            // where premultiplying would wipe out the colour.
            const auto alpha = translucent ? std::uint8_t(55 + 50 * ((x + y) % 5)) : std::uint8_t(255);
            // Colours wrap round from x = 13 (260 becomes 4) and from y = 9 (270 becomes 14).
            image.pixels.insert(image.pixels.end(), {std::uint8_t(x * 20), std::uint8_t(y * 30), 200, alpha});
        }
    }
    return image;
}

// TIFF as scanners and image programs write it: each layout gives its pixels back, the pages of a
// file are counted and read one by one, a reduced copy (thumbnail) is not a page.
TEST(ImageCodec, TiffPicturesInTheirCommonLayouts) {
    using test::TiffLayout;
    struct Case {
        const char* what;
        std::vector<test::TiffPicture> pictures;
        // Pages the decoder should count, which is fewer than the pictures written when one of
        // them is a thumbnail.
        std::size_t pages;
        // With rounding, colour 40 under alpha 55 is held as 9 and comes back as 42, so the row
        // with alpha is allowed a difference of 2.
        int tolerance;  // straight alpha back from libtiff's premultiplied pixels
    };
    platform::RgbaImage black_and_white{4, 2, {}};
    for (int i = 0; i < 8; ++i) {
        // Pure black and white survive one bit per pixel exactly. The rows read black, white,
        // white, black and white, white, black, white.
        const std::uint8_t v = i % 3 == 0 ? 0 : 255;
        black_and_white.pixels.insert(black_and_white.pixels.end(), {v, v, v, 255});
    }
    const Case cases[] = {
        {"RGB", {{gradient(5, 4, false), TiffLayout::Rgb}}, 1, 0},
        {"RGB with alpha", {{gradient(5, 4, true), TiffLayout::RgbAlpha}}, 1, 2},
        {"one bit, fax coded", {{black_and_white, TiffLayout::Bilevel}}, 1, 0},
        {"three pages", {{gradient(5, 4, false)}, {gradient(3, 7, false)}, {black_and_white, TiffLayout::Bilevel}}, 3, 0},
        {"a page and its thumbnail", {{gradient(6, 6, false)}, {gradient(2, 2, false), TiffLayout::Thumbnail}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = test::tiff_file(c.pictures);
        auto pages = platform::picture_count(bytes, platform::ImageFormat::Tiff);
        ASSERT_TRUE(pages) << static_cast<int>(pages.error().fault);
        EXPECT_EQ(*pages, c.pages);
        for (std::size_t i = 0; i < c.pages; ++i) {
            auto image = platform::decode_image_as(bytes, platform::ImageFormat::Tiff, i);
            ASSERT_TRUE(image) << static_cast<int>(image.error().fault);
            // Page i matches picture i only because the thumbnail stands last in its case; placed
            // earlier, it would shift the pages after it.
            const platform::RgbaImage& want = c.pictures[i].image;
            EXPECT_EQ(image->width, want.width);
            EXPECT_EQ(image->height, want.height);
            ASSERT_EQ(image->pixels.size(), want.pixels.size());
            for (std::size_t p = 0; p < want.pixels.size(); ++p) {
                ASSERT_NEAR(image->pixels[p], want.pixels[p], c.tolerance) << "picture " << i << " byte " << p;
            }
        }
        // Pages count from 0, so this index is one past the last. In the thumbnail case it also
        // shows that the reduced copy cannot be reached as a page.
        EXPECT_FALSE(platform::decode_image_as(bytes, platform::ImageFormat::Tiff, c.pages));
        // Read by its content, a TIFF file gives its first picture.
        auto first = platform::decode_image(bytes);
        ASSERT_TRUE(first) << static_cast<int>(first.error().fault);
        EXPECT_EQ(first->width, c.pictures[0].image.width);
    }
}

// Works on its own copy, so the caller's file stays whole. `size` must not exceed the length, or
// resize would append zeros.
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A grey TIFF whose one directory claims width × height pixels, with no pixel data.
Bytes claimed_tiff(std::uint32_t width, std::uint32_t height) {
    // A little-endian header whose directory follows directly, at offset 8.
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) tiff.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // Tag, type and value, with the tags in ascending order as TIFF demands; type 3 is a 16-bit
    // number, type 4 a 32-bit one. The strip offset, 8 + 2 + 9 × 12 + 4 = 122, is exactly where
    // the file ends. The byte count, one byte a pixel, must fit 32 bits: 40000 × 40000 gives
    // 1,600,000,000.
    const std::uint32_t entries[][3] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, 8 + 2 + 9 * 12 + 4}, {277, 3, 1}, {278, 4, height}, {279, 4, width * height},
    };
    // The number of entries; it and the 9 in the strip offset must change together with the table.
    put(9, 2);
    for (const auto& [tag, type, value] : entries) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        // The value field is 4 bytes wide for both types. Written lowest byte first, a 16-bit
        // value lands in the first two, where a reader looks for it.
        put(value, 4);
    }
    // Offset 0 for the next directory marks this one as the last.
    put(0, 4);
    return tiff;
}

TEST(ImageCodec, DamagedOrHugeTiffIsRefusedWithAReason) {
    const Bytes good = test::tiff_file({{gradient(40, 30, false)}});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"cut short", cut(good, 40)},
        {"directory beyond the end", {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
        {"announcing 40000 × 40000 pixels", claimed_tiff(40000, 40000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = platform::decode_image_as(c.bytes, platform::ImageFormat::Tiff);
        ASSERT_FALSE(image);
        // The error names the format even when the file was too damaged to give a picture.
        EXPECT_EQ(image.error().format, platform::ImageFormat::Tiff);
        EXPECT_FALSE(platform::decode_image(c.bytes));
    }
    // Here the format is found from the content, and the error must still carry the reason and the
    // stated size. As RGBA the picture would take 6,400,000,000 bytes.
    const auto huge = platform::decode_image(claimed_tiff(40000, 40000));
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().fault, platform::Fault::ImageTooLarge);
    EXPECT_EQ(huge.error().width, 40000u);
    EXPECT_EQ(huge.error().height, 40000u);
}

// The size a file's header states, read without decoding: a stated 0 comes back as 0.
TEST(ImageCodec, ImageSizeReadsTheHeaderOnly) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::optional<platform::PixelSize> want;
    };
    // Sizes that decoding refuses, such as 20000 × 10000, are still reported, so a size is no
    // promise that the picture can be decoded. The PNG cut to 20 bytes keeps its width but loses
    // its height, and gives no size rather than half of one.
    const Case cases[] = {
        {"PNG", encoded(platform::ImageFormat::Png), platform::PixelSize{3, 2}},
        {"JPEG", encoded(platform::ImageFormat::Jpeg), platform::PixelSize{3, 2}},
        {"BMP", encoded(platform::ImageFormat::Bmp), platform::PixelSize{3, 2}},
        {"WebP", encoded(platform::ImageFormat::WebP), platform::PixelSize{3, 2}},
        {"TIFF", encoded(platform::ImageFormat::Tiff), platform::PixelSize{3, 2}},
        {"PNG without pixel data", claimed_png(20000, 10000), platform::PixelSize{20000, 10000}},
        {"PNG of width 0", claimed_png(0, 5), platform::PixelSize{0, 5}},
        {"TIFF without pixel data", claimed_tiff(40000, 30000), platform::PixelSize{40000, 30000}},
        {"PNG cut in its header", cut(claimed_png(5, 5), 20), std::nullopt},
        {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::image_size(c.bytes), c.want);
    }
}
