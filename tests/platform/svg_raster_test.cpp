#include "platform/svg_raster.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

using Pixel = std::array<int, 4>;

Pixel pixel(const platform::RgbaImage& image, int x, int y) {
    const std::size_t at = (std::size_t(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// A 24 × 24 document drawn at 24 pixels: one user unit per pixel.
std::string document(const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)" + body +
           "</svg>";
}

TEST(RasterizeSvg, GivesPremultipliedRgbaInByteOrder) {
    auto image = platform::rasterize_svg(
        document(R"(<rect x="0" y="0" width="24" height="24" fill="#ff8000" fill-opacity="0.5"/>)"), 24, 24);
    ASSERT_TRUE(image) << static_cast<int>(image.error().fault);
    ASSERT_EQ(image->width, 24);
    ASSERT_EQ(image->height, 24);
    ASSERT_EQ(image->pixels.size(), 24u * 24u * 4u);
    const Pixel p = pixel(*image, 12, 12);
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[1], 64, 1);
    EXPECT_EQ(p[2], 0);
    EXPECT_NEAR(p[3], 128, 1);
}

TEST(RasterizeSvg, MapsTheViewBoxOntoTheWholeBuffer) {
    // The document says 24 × 24 units; asked for 48 pixels, the right half is at x ≥ 24 pixels.
    auto image = platform::rasterize_svg(document(R"(<rect x="12" y="0" width="12" height="24" fill="#000"/>)"), 48, 48);
    ASSERT_TRUE(image) << static_cast<int>(image.error().fault);
    EXPECT_EQ(pixel(*image, 23, 24)[3], 0);
    EXPECT_EQ(pixel(*image, 24, 24)[3], 255);
    EXPECT_EQ(pixel(*image, 47, 47)[3], 255);
}

TEST(RasterizeSvg, DrawsDashesAndRoundCaps) {
    // A line along y = 12 from x = 4, 2 units wide, dashed 2 on / 6 off, round caps of radius 1:
    // dashes cover x 3…7 and 11…15 once capped.
    auto image = platform::rasterize_svg(
        document(R"(<path d="M4 12H20" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-dasharray="2 6"/>)"),
        24, 24);
    ASSERT_TRUE(image) << static_cast<int>(image.error().fault);
    EXPECT_EQ(pixel(*image, 4, 11)[3], 255);  // first dash
    EXPECT_EQ(pixel(*image, 8, 11)[3], 0);    // the gap
    EXPECT_EQ(pixel(*image, 9, 11)[3], 0);
    EXPECT_EQ(pixel(*image, 12, 11)[3], 255);  // second dash
    // The pixel before the start holds a quarter of the round cap: neither butt (0) nor square (255).
    EXPECT_GT(pixel(*image, 3, 11)[3], 100);
    EXPECT_LT(pixel(*image, 3, 11)[3], 240);
}

TEST(RasterizeSvg, FailsOnBadDocumentsAndSizes) {
    const std::string good = document(R"(<circle cx="12" cy="12" r="6" fill="#000"/>)");
    struct Case { const char* what; std::string svg; int width; int height; platform::Fault fault; };
    const Case cases[] = {
        {"not SVG", "pas un document", 24, 24, platform::Fault::UnreadableDrawing},
        {"unclosed element", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", 24, 24, platform::Fault::UnreadableDrawing},
        {"zero width", good, 0, 24, platform::Fault::SizeRefused},
        {"negative height", good, 24, -1, platform::Fault::SizeRefused},
        {"too large", good, platform::kMaxSvgRasterSide + 1, 24, platform::Fault::SizeRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = platform::rasterize_svg(c.svg, c.width, c.height);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().fault, c.fault);
    }
    EXPECT_TRUE(platform::rasterize_svg(good, platform::kMaxSvgRasterSide, 1));
}

}  // namespace
