// Writes every icon of the set, light and dark theme, into one PNG for people to look at:
// <ZOXA_TEST_OUTPUT>/icon-contact-sheet.png, in table order, ten icons a row. Each cell holds the
// icon at 32 px on the light theme's background, at 32 px on the dark one, and at 16 px (menu size).

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "controls/icon_table.h"
#include "controls/icons.h"
#include "pdf/platform_messages.h"

namespace {

constexpr int kColumns = 10;
constexpr int kPad = 8;
constexpr int kLarge = 32;
constexpr int kSmall = 16;
// Three icons in a row with a pad before, between and after them: 8 + 32 + 8 + 32 + 8 + 16 + 8 =
// 112 px wide, and 48 px high.
constexpr int kCellWidth = kPad + kLarge + kPad + kLarge + kPad + kSmall + kPad;
constexpr int kCellHeight = kPad + kLarge + kPad;

struct Background {
    std::uint8_t r, g, b;
};
constexpr Background kLight{255, 255, 255};
constexpr Background kDark{30, 33, 38};

// Covers x0 up to but not including x0 + width, and the same for y. Nothing is clipped, so the
// rectangle must lie inside the sheet. The alpha of 255 gives paste() the opaque ground it counts
// on.
void fill(platform::RgbaImage& sheet, int x0, int y0, int width, int height, Background colour) {
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            std::uint8_t* p = &sheet.pixels[(std::size_t(y) * sheet.width + x) * 4];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
}

// Premultiplied icon pixels over an opaque sheet.
void paste(platform::RgbaImage& sheet, const platform::RgbaImage& icon, int x0, int y0) {
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const std::uint8_t* s = &icon.pixels[(std::size_t(y) * icon.width + x) * 4];
            std::uint8_t* d = &sheet.pixels[(std::size_t(y0 + y) * sheet.width + x0 + x) * 4];
            // The icon's colour already carries its alpha, so only the sheet's share is scaled: 35
            // at alpha 128 over white gives 35 + 255 * 127 / 255 = 162. The sheet's own alpha
            // stays 255.
            for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(s[c] + d[c] * (255 - s[3]) / 255);
        }
}

TEST(IconContactSheet, WritesAllIconsInBothThemes) {
    const char* output = std::getenv("ZOXA_TEST_OUTPUT");
    if (output == nullptr || *output == '\0') GTEST_SKIP() << "ZOXA_TEST_OUTPUT is not set";

    // Rounds up so that a last, partly filled row gets its space: 101 icons would need (101 + 9) /
    // 10 = 11 rows.
    const int rows = int((app::kIconCount + kColumns - 1) / kColumns);
    platform::RgbaImage sheet{kColumns * kCellWidth, rows * kCellHeight, {}};
    sheet.pixels.resize(std::size_t(sheet.width) * sheet.height * 4);
    fill(sheet, 0, 0, sheet.width, sheet.height, kLight);

    const auto table = app::icon_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(std::string(table[i].name));
        const int x = int(i % kColumns) * kCellWidth;
        const int y = int(i / kColumns) * kCellHeight;
        // The dark patch starts 44 px into the cell and is 40 px wide, which leaves 4 px of dark
        // around the icon pasted at 48. The small icon then starts at 88, clear of the patch's end
        // at 84.
        const int dark_x = x + kPad + kLarge + kPad / 2;
        fill(sheet, dark_x, y + kPad / 2, kLarge + kPad, kLarge + kPad, kDark);
        auto light = app::rasterize_icon(table[i].name, app::icon_grey(false), kLarge);
        auto dark = app::rasterize_icon(table[i].name, app::icon_grey(true), kLarge);
        auto small = app::rasterize_icon(table[i].name, app::icon_grey(false), kSmall);
        ASSERT_TRUE(light && dark && small);
        paste(sheet, *light, x + kPad, y + kPad);
        paste(sheet, *dark, dark_x + kPad / 2, y + kPad);
        paste(sheet, *small, x + kCellWidth - kPad - kSmall, y + kPad + (kLarge - kSmall) / 2);
    }

    auto png = platform::encode_png(sheet);
    ASSERT_TRUE(png) << pdf::describe_platform_failure(png.error());
    std::filesystem::create_directories(output);
    const auto path = std::filesystem::path(output) / "icon-contact-sheet.png";
    // The unnamed stream closes at the end of this statement, so the bytes are flushed before
    // file_size() reads the length.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    EXPECT_EQ(std::filesystem::file_size(path), png->size());
}

}  // namespace
