// Photographs whose EXIF data says how to turn them: each of the eight orientations decodes
// upright, in either byte order, and the header size follows the turn.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/exif_orientation.h"
#include "platform/image_codec.h"
#include "support/exif_jpeg.h"

namespace {

using test::Colour;
constexpr Colour kRed = test::kQuadrantRed;
constexpr Colour kGreen = test::kQuadrantGreen;
constexpr Colour kBlue = test::kQuadrantBlue;
constexpr Colour kWhite = test::kQuadrantWhite;

// A 48 × 24 picture as the sensor stored it: red, green on the top half; blue, white below.
std::vector<std::uint8_t> stored_jpeg() { return test::quadrant_jpeg(48, 24); }

Colour at(const platform::RgbaImage& image, int x, int y) {
    const std::size_t i = (std::size_t(y) * image.width + x) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

bool near(Colour got, Colour want) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > 40) return false;
    }
    return true;
}

TEST(ExifOrientation, EveryOrientationDecodesUpright) {
    const std::vector<std::uint8_t> stored = stored_jpeg();
    ASSERT_FALSE(stored.empty());
    // The colours shown at the top-left, top-right, bottom-left and bottom-right corners.
    const struct Case {
        int orientation;
        Colour corners[4];
    } cases[] = {
        {1, {kRed, kGreen, kBlue, kWhite}},  {2, {kGreen, kRed, kWhite, kBlue}}, {3, {kWhite, kBlue, kGreen, kRed}},
        {4, {kBlue, kWhite, kRed, kGreen}},  {5, {kRed, kBlue, kGreen, kWhite}}, {6, {kBlue, kRed, kWhite, kGreen}},
        {7, {kWhite, kGreen, kBlue, kRed}},  {8, {kGreen, kWhite, kRed, kBlue}},
    };
    for (const Case& c : cases) {
        for (bool little : {true, false}) {
            SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (little ? " II" : " MM"));
            const auto file = test::with_exif_orientation(stored, c.orientation, little);
            EXPECT_EQ(platform::jpeg_orientation(file), c.orientation);
            auto image = platform::decode_image_as(file, platform::ImageFormat::Jpeg);
            ASSERT_TRUE(image);
            const bool turned = c.orientation >= 5;
            EXPECT_EQ(image->width, turned ? 24 : 48);
            EXPECT_EQ(image->height, turned ? 48 : 24);
            const int r = image->width - 3, b = image->height - 3;
            EXPECT_TRUE(near(at(*image, 2, 2), c.corners[0]));
            EXPECT_TRUE(near(at(*image, r, 2), c.corners[1]));
            EXPECT_TRUE(near(at(*image, 2, b), c.corners[2]));
            EXPECT_TRUE(near(at(*image, r, b), c.corners[3]));
            EXPECT_EQ(platform::image_size(file), (platform::PixelSize{turned ? 24u : 48u, turned ? 48u : 24u}));
        }
    }
}

// Damaged EXIF data never takes the reader outside the file: the picture comes as stored.
TEST(ExifOrientation, DamagedOrMissingDataLeavesThePictureAsStored) {
    const std::vector<std::uint8_t> stored = stored_jpeg();
    EXPECT_EQ(platform::jpeg_orientation(stored), 1);
    EXPECT_EQ(platform::jpeg_orientation(std::vector<std::uint8_t>{}), 1);
    const auto turned = test::with_exif_orientation(stored, 6, true);
    const std::size_t tiff = 2 + 10;  // where the TIFF structure starts
    struct Damage {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } damages[] = {
        {"directory far past the end", tiff + 7, 0x7F},
        {"unknown byte order", tiff, 'X'},
        {"orientation entry not counted", tiff + 8, 1},
        {"orientation out of range", tiff + 8 + 2 + 12 + 8, 9},
        {"orientation of the wrong type", tiff + 8 + 2 + 12 + 2, 4},
        {"segment length past the end", 4, 0xFF},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        auto file = turned;
        file[d.at] = d.value;
        EXPECT_EQ(platform::jpeg_orientation(file), 1);
    }
    // Cut anywhere inside the segment: nothing is read past the end.
    const std::size_t segment_end = 4 + ((std::size_t(turned[4]) << 8) | turned[5]);
    for (std::size_t size = 2; size < segment_end; ++size) {
        EXPECT_EQ(platform::jpeg_orientation(std::span(turned.data(), size)), 1) << size;
    }
}

}  // namespace
