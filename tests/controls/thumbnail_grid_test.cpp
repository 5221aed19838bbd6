/*
 * Checks the arithmetic that lays out a grid of thumbnails: how many columns and rows, where the
 * first column starts, how wide a texture to render and how an image sits in its box. The
 * functions work on plain numbers, so no window or frame is needed. The cases sit mostly on
 * limits: exact fits, sizes just below them, and empty or invalid input.
 */
#include "controls/thumbnail_grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ThumbnailGrid, ColumnsFitTheWidthAndNeverDropBelowOne) {
    struct Case {
        float available;
        float width;
        std::size_t columns;
    };
    // The last column needs no gap after it. With a gap of 10, six columns of 120 take 6 × 130 -
    // 10 = 770; at 769 only five fit. A negative or NaN width also gives one column, so callers
    // can divide by the result.
    const Case cases[] = {
        {500, 220, 2},
        {500, 48, 8},
        {130 * 6 - 10, 120, 6},  // exactly six with their gaps
        {130 * 6 - 11, 120, 5},
        {30, 120, 1},            // too narrow for any: still one
        {-20, 120, 1},
        {std::nanf(""), 120, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " / " << c.width);
        EXPECT_EQ(app::grid_columns(c.available, c.width, app::kPickerGap), c.columns);
    }
}

TEST(ThumbnailGrid, RowsAndTheCentredBlock) {
    // A partly filled last row counts as a row; no items give no rows.
    EXPECT_EQ(app::grid_rows(10, 3), 4u);
    EXPECT_EQ(app::grid_rows(9, 3), 3u);
    EXPECT_EQ(app::grid_rows(0, 3), 0u);
    // Three columns of 100 with gaps of 10 take 320 of 400: 40 on each side.
    EXPECT_FLOAT_EQ(app::grid_first_column(400, 3, 100, 10), 40.0f);
    // One column wider than the area starts at its edge.
    EXPECT_FLOAT_EQ(app::grid_first_column(80, 1, 100, 10), 0.0f);
}

TEST(ThumbnailGrid, TexturesAreSizedInStepsOf16Pixels) {
    // Width times scale, rounded up to a multiple of 16: 48 × 1.25 = 60 becomes 64, while 128 is
    // already a multiple and stays.
    EXPECT_EQ(app::thumbnail_pixel_width(120, 1.0f), 128u);
    EXPECT_EQ(app::thumbnail_pixel_width(128, 1.0f), 128u);
    EXPECT_EQ(app::thumbnail_pixel_width(120, 2.0f), 240u);
    EXPECT_EQ(app::thumbnail_pixel_width(48, 1.25f), 64u);
}

TEST(ThumbnailGrid, ImagesKeepTheirProportionsInTheBox) {
    struct Case {
        const char* name;
        int pixel_width, pixel_height;
        app::FittedImage fitted;
    };
    // A box of 100 × 141.4 points.
    const Case cases[] = {
        {"portrait fills the width", 200, 282, {0, 0, 100, 141}},
        {"landscape keeps the width, top aligned", 200, 100, {0, 0, 100, 50}},
        {"a tall strip fills the height, centred", 100, 400, {50 - 141.4f / 8, 0, 141.4f / 4, 141.4f}},
        {"an empty texture is taken as very flat", 0, 0, {0, 0, 100, 1}},
    };
    // The width is filled first: 200 × 282 halves to 100 × 141, which fits. A 100 × 400 strip
    // would be 400 high, so its height is held to 141.4 and its width becomes 35.35, centred.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::FittedImage got = app::fit_in_box(100, 141.4f, c.pixel_width, c.pixel_height);
        EXPECT_NEAR(got.x, c.fitted.x, 1e-3);
        EXPECT_NEAR(got.y, c.fitted.y, 1e-3);
        EXPECT_NEAR(got.width, c.fitted.width, 1e-3);
        EXPECT_NEAR(got.height, c.fitted.height, 1e-3);
    }
}

}  // namespace
