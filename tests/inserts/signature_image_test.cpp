/*
 * Checks the drawing of pen strokes into an RGBA image and the laying of ink over a picture. The
 * stroke tests read raw pixels straight from the result, while the composition tests go through
 * PNG: uniform images are encoded, composed as bytes, then decoded before a pixel is looked at. No
 * state is shared between the tests.
 */
#include "inserts/signature_image.h"

#include <gtest/gtest.h>

#include "platform/image_codec.h"

namespace {

using signature::Stroke;

// The canvas is the stroke's extent times the scale 3, plus 16 pixels: 10 × 3 + 16 = 46 wide and 0
// × 3 + 16 = 16 high. A pen of 2.5 is 7.5 pixels thick, seen here as seven opaque rows and one of
// half coverage.
TEST(RasterizeStrokes, HorizontalStrokeHasTheDocumentedCanvasAndRows) {
    auto image = signature::rasterize_strokes_image({Stroke{{0, 0}, {10, 0}}}, 2.5f, 3.0f);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 46);
    EXPECT_EQ(image->height, 16);
    const auto alpha = [&](int x, int y) { return image->pixels[(y * image->width + x) * 4 + 3]; };
    const int column = 23;  // between the end caps
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        const int want = row >= 4 && row <= 10 ? 255 : row == 11 ? 128 : 0;
        EXPECT_EQ(alpha(column, row), want);
    }
    EXPECT_EQ(image->pixels[(7 * 46 + 23) * 4], 17);  // the ink colour
}

TEST(RasterizeStrokes, StrokesThatDoNotMoveGiveNoImage) {
    const std::vector<std::vector<Stroke>> cases = {
        {},
        {Stroke{{5, 5}}},
        {Stroke{{5, 5}, {5, 5}, {5, 5}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(signature::rasterize_strokes(cases[i], 2.5f, 3.0f));
    }
}

// The stroke reaches 40 units further left, and 40 × 3 = 120 pixels.
TEST(RasterizeStrokes, PointsOutsideThePadWidenTheCanvas) {
    auto inside = signature::rasterize_strokes_image({Stroke{{0, 0}, {10, 0}}}, 2.5f, 3.0f);
    auto outside = signature::rasterize_strokes_image({Stroke{{-40, 0}, {10, 0}}}, 2.5f, 3.0f);
    ASSERT_TRUE(inside && outside);
    EXPECT_EQ(outside->width - inside->width, 120);
}

platform::RgbaImage filled(int width, int height, std::array<std::uint8_t, 4> pixel) {
    platform::RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
    return image;
}

TEST(ComposeImage, InkIsScaledToFitAndCentred) {
    const auto base = platform::encode_png(filled(1000, 500, {255, 255, 255, 255}));
    const auto ink = platform::encode_png(filled(300, 100, {0, 0, 0, 255}));
    ASSERT_TRUE(base && ink);
    // The smaller ratio wins: 1000 / 300 = 3.33 against 500 / 100 = 5. The 167 rows left over
    // split into 83 above and 84 below.
    auto composed = signature::compose_image(*base, *ink);
    ASSERT_TRUE(composed);
    auto image = platform::decode_image(*composed);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 1000);
    ASSERT_EQ(image->height, 500);
    const auto red = [&](int x, int y) { return image->pixels[(y * 1000 + x) * 4]; };
    // The ink, enlarged to 1000 × 333, covers rows 83 to 415.
    EXPECT_EQ(red(500, 82), 255);
    EXPECT_EQ(red(500, 83), 0);
    EXPECT_EQ(red(0, 250), 0);
    EXPECT_EQ(red(999, 415), 0);
    EXPECT_EQ(red(500, 416), 255);
}

TEST(ComposeImage, PictureAloneOrRefusals) {
    const auto base = platform::encode_png(filled(4, 2, {10, 20, 30, 255}));
    ASSERT_TRUE(base);
    auto alone = signature::compose_image(*base, std::nullopt);
    ASSERT_TRUE(alone);
    // Pixels are compared, since a PNG encoded again may differ in its bytes.
    EXPECT_EQ(platform::decode_image(*alone)->pixels, filled(4, 2, {10, 20, 30, 255}).pixels);
    const pdf::Bytes text = pdf::to_bytes("pas une image");
    EXPECT_FALSE(signature::compose_image(text, std::nullopt));
    EXPECT_FALSE(signature::compose_image(*base, text));
}

}  // namespace
