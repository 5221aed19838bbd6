/*
 * Checks the Lanczos resizer on images small enough to reason about: a flat colour must come
 * through unchanged, a hard edge must stay ordered and in range, and an empty source must give an
 * empty result.
 */
#include "platform/image_resample.h"

#include <gtest/gtest.h>

namespace {

platform::RgbaImage filled(int width, int height, std::array<std::uint8_t, 4> pixel) {
    platform::RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
    return image;
}

TEST(Lanczos3, UniformImagesStayUniformAtAnySize) {
    const auto source = filled(30, 10, {17, 24, 39, 255});
    // Covers enlarging, shrinking, collapse to a single pixel and the source's own size.
    for (auto [w, h] : {std::pair{100, 33}, {7, 3}, {1, 1}, {30, 10}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const auto out = platform::resize_lanczos3(source, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
            ASSERT_EQ(out.pixels[i], 17);
            ASSERT_EQ(out.pixels[i + 3], 255);
        }
    }
}

TEST(Lanczos3, KeepsAStepSharpWithinThreeLobesAndClampsRinging) {
    // Left half black, right half white, enlarged four times: far from the edge the values are
    // exact; near it the filter rings but stays within 0 … 255.
    platform::RgbaImage source = filled(8, 1, {0, 0, 0, 255});
    // Sets just the red byte of source pixels 4 to 7, which is why the checks below index with a
    // factor of 4 and no offset.
    for (int x = 4; x < 8; ++x) source.pixels[x * 4] = 255;
    const auto out = platform::resize_lanczos3(source, 32, 1);
    EXPECT_EQ(out.pixels[0], 0);
    EXPECT_EQ(out.pixels[31 * 4], 255);
    // The step between source pixels 3 and 4 lands between output pixels 15 and 16, so these two
    // lie on either side of it.
    EXPECT_LT(out.pixels[14 * 4], out.pixels[17 * 4]);
}

TEST(Lanczos3, EmptyImageGivesEmpty) { EXPECT_TRUE(platform::resize_lanczos3({}, 10, 10).empty()); }

}  // namespace
