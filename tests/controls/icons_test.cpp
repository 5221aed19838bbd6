#include "controls/icons.h"

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "controls/icon_table.h"
#include "support/icon_fakes.h"

namespace {

using Pixel = std::array<int, 4>;

Pixel pixel(const platform::RgbaImage& image, int x, int y) {
    const std::size_t at = (std::size_t(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// The colour a premultiplied pixel shows, alpha taken out.
std::array<int, 3> straight(const Pixel& p) {
    if (p[3] == 0) return {0, 0, 0};
    return {(p[0] * 255 + p[3] / 2) / p[3], (p[1] * 255 + p[3] / 2) / p[3], (p[2] * 255 + p[3] / 2) / p[3]};
}

constexpr app::IconColour kBlue{37, 99, 235};
constexpr std::array<int, 3> kBlueRgb{37, 99, 235};

bool any_ink(const platform::RgbaImage& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 0) return true;
    return false;
}

TEST(IconTable, HasOneHundredWellFormedUniqueEntries) {
    // The markup a body may use: elements path, circle, rect and g with the drawing attributes.
    const std::regex element(R"(<(path|circle|rect|g)((\s+[a-z-]+="[^"]*")*)\s*/?>|</g>)");
    const std::regex attribute(R"(\s+([a-z-]+)=")");
    const std::set<std::string> allowed = {"d", "cx", "cy", "r", "x", "y", "width", "height", "rx",
                                           "fill", "stroke", "stroke-width", "stroke-dasharray"};
    std::set<std::string_view> names;
    std::set<std::string_view> filled;
    for (const app::IconEntry& entry : app::icon_table()) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_TRUE(std::regex_match(std::string(entry.name), std::regex("[a-z0-9]+(-[a-z0-9]+)*")));
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate name";
        EXPECT_GE(entry.body.size(), 20u);
        EXPECT_LE(entry.body.size(), 665u);
        const std::string body(entry.body);
        // The body is nothing but allowed elements, one after the other.
        EXPECT_EQ(std::regex_replace(body, element, ""), "");
        for (std::sregex_iterator it(body.begin(), body.end(), attribute), end; it != end; ++it)
            EXPECT_TRUE(allowed.count((*it)[1].str())) << "attribute " << (*it)[1].str();
        if (body.find("{fill}") != std::string::npos) filled.insert(entry.name);
        // Only the colour placeholder may fill: a literal colour would ignore the theme.
        EXPECT_EQ(std::regex_search(body, std::regex(R"(fill="(?!\{fill\}|none))")), false);
        EXPECT_EQ(body.find("stroke=\"#"), std::string::npos);
    }
    EXPECT_EQ(names.size(), app::kIconCount);
    EXPECT_EQ(filled, (std::set<std::string_view>{"form", "redact", "palette"}));
}

TEST(IconTable, KeepsTheOrderAndTheReferenceDrawings) {
    const auto table = app::icon_table();
    EXPECT_EQ(table.front().name, "file-plus");
    EXPECT_EQ(table[15].name, "cursor");
    EXPECT_EQ(table[71].name, "x");
    EXPECT_EQ(table[90].name, "select-all");
    EXPECT_EQ(table.back().name, "cursor-move");

    struct Case { const char* name; const char* body; };
    const Case cases[] = {
        {"cursor", R"(<path d="M4 3l7.5 17 2.3-6.7 6.7-2.3z"/>)"},
        {"square", R"(<rect x="3" y="3" width="18" height="18" rx="2"/>)"},
        {"x", R"(<path d="M18 6 6 18M6 6l12 12"/>)"},
        {"redact", R"(<path d="M4 4h16v16H4z"/><path d="M8 8h8v8H8z" fill="{fill}" stroke="none"/>)"},
        {"form", R"(<path d="M8 6h13M8 12h13M8 18h13"/><circle cx="3.5" cy="6" r="0.8" fill="{fill}"/>)"
                 R"(<circle cx="3.5" cy="12" r="0.8" fill="{fill}"/><circle cx="3.5" cy="18" r="0.8" fill="{fill}"/>)"},
        {"select-all", R"(<rect x="2" y="2" width="20" height="20" rx="2" stroke-dasharray="3 2.4"/>)"
                       R"(<rect x="6" y="6" width="5" height="5"/><rect x="13" y="6" width="5" height="5"/>)"
                       R"(<rect x="6" y="13" width="5" height="5"/><rect x="13" y="13" width="5" height="5"/>)"},
        {"rotate-cw-90", R"(<path d="M21 2v6h-6"/><path d="M3 12a9 9 0 0 1 15-6.7L21 8"/><g stroke-width="1.4">)"
                         R"(<path d="M8 18.5H4V15h4v7H4"/><path d="M10.5 15h3.5v7h-3.5z"/><circle cx="18" cy="16" r="1.3"/></g>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::icon_body(c.name), std::optional<std::string_view>(c.body));
    }
    // The four selection filters share the dashed frame.
    for (const char* name : {"select-text", "select-graphics", "select-images", "select-all"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(app::icon_body(name)->starts_with(
            R"(<rect x="2" y="2" width="20" height="20" rx="2" stroke-dasharray="3 2.4"/>)"));
    }
}

TEST(IconTable, LooksNamesUpExactly) {
    EXPECT_TRUE(app::icon_body("save"));
    for (const char* name : {"Save", "save ", "", "sav", "save-as-pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(app::icon_body(name));
    }
}

TEST(IconSvgDocument, FillsTheTemplate) {
    EXPECT_EQ(app::icon_colour_text({37, 99, 235}), "#2563eb");
    EXPECT_EQ(app::icon_colour_text({0, 10, 255}), "#000aff");
    EXPECT_EQ(app::icon_svg_document(R"(<path d="M1 1" fill="{fill}"/><circle r="1" fill="{fill}"/>)", {0, 10, 255}, 16),
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 24 24" fill="none" )"
              R"(stroke="#000aff" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">)"
              R"(<path d="M1 1" fill="#000aff"/><circle r="1" fill="#000aff"/></svg>)");
}

TEST(RasterizeIcon, GivesNothingForUnknownNamesAndSizeZero) {
    EXPECT_FALSE(app::rasterize_icon("no-such-icon", kBlue, 24));
    EXPECT_FALSE(app::rasterize_icon("Square", kBlue, 24));
    EXPECT_FALSE(app::rasterize_icon("square", kBlue, 0));
    EXPECT_FALSE(app::rasterize_icon("square", kBlue, 1u << 31));  // a size the rasteriser refuses
    auto one = app::rasterize_icon("square", kBlue, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width, 1);
}

TEST(RasterizeIcon, DrawsTheSquareOutlineInTheColourAndLeavesItsInsideClear) {
    auto image = app::rasterize_icon("square", kBlue, 24);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 24);
    ASSERT_EQ(image->height, 24);
    // The left side runs along x = 3 with a 1.8 stroke: pixels 2 and 3 are nine-tenths covered.
    for (int x : {2, 3}) {
        SCOPED_TRACE(x);
        const Pixel p = pixel(*image, x, 12);
        EXPECT_GT(p[3], 200);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(straight(p)[c], kBlueRgb[c], 1);
    }
    EXPECT_EQ(pixel(*image, 12, 12), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixel(*image, 6, 6), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixel(*image, 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(RasterizeIcon, FillsInTheIconColour) {
    // form at 16 px: the dots centred at (3.5, 6), (3.5, 12), (3.5, 18) units sit at 2/3 of that.
    const std::string form = app::icon_svg_document(*app::icon_body("form"), kBlue, 16);
    EXPECT_EQ(form.find("{fill}"), std::string::npos);
    std::size_t dots = 0;
    for (std::size_t at = form.find(R"(fill="#2563eb")"); at != std::string::npos; at = form.find(R"(fill="#2563eb")", at + 1))
        ++dots;
    EXPECT_EQ(dots, 3u);
    auto image = app::rasterize_icon("form", kBlue, 16);
    ASSERT_TRUE(image);
    for (int y : {3, 7, 11}) {
        SCOPED_TRACE(y);
        const Pixel p = pixel(*image, 2, y);
        EXPECT_GT(p[3], 128);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(straight(p)[c], kBlueRgb[c], 1);
    }
    // redact's inner square is filled and not stroked: solid colour in the middle.
    auto redact = app::rasterize_icon("redact", kBlue, 24);
    ASSERT_TRUE(redact);
    EXPECT_EQ(pixel(*redact, 12, 12), (Pixel{37, 99, 235, 255}));
}

TEST(RasterizeIcon, DrawsDashedFrames) {
    // select-all's frame runs along x = 2 units, dashed 3 on / 2.4 off; the round caps leave
    // 0.6 unit of each gap clear. At 96 px (4 px a unit) the frame's centre column, x = 8 px,
    // alternates between ink and clear gaps instead of being one solid line.
    auto image = app::rasterize_icon("select-all", kBlue, 96);
    ASSERT_TRUE(image);
    int clear = 0;
    int solid = 0;
    for (int y = 16; y < 80; ++y) {
        const int alpha = pixel(*image, 8, y)[3];
        clear += alpha < 40;
        solid += alpha > 200;
    }
    EXPECT_GE(clear, 5);
    EXPECT_GE(solid, 30);
}

TEST(RasterizeIcon, DrawsEveryIconAndNoTwoAlike) {
    for (std::uint32_t size : {16u, 32u}) {
        std::vector<std::pair<std::string_view, std::vector<std::uint8_t>>> drawn;
        for (const app::IconEntry& entry : app::icon_table()) {
            SCOPED_TRACE(testing::Message() << entry.name << " at " << size);
            auto image = app::rasterize_icon(entry.name, {69, 75, 85}, size);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, int(size));
            EXPECT_EQ(image->height, int(size));
            EXPECT_TRUE(any_ink(*image));
            for (const auto& [other, pixels] : drawn) EXPECT_NE(pixels, image->pixels) << "same picture as " << other;
            drawn.emplace_back(entry.name, std::move(image->pixels));
        }
    }
}

TEST(Icons, DrawsAndUploadsEachKeyOnce) {
    test::RecordingIcons cache;
    const auto first = cache.icons.texture("square", kBlue, 24);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.icons.texture("square", kBlue, 24), first);
    EXPECT_EQ(cache.requests->size(), 1u);
    ASSERT_EQ(cache.log->uploads.size(), 1u);
    EXPECT_EQ(cache.log->uploads[0].name, "icon-square-24");
}

TEST(Icons, RemembersFailuresWithoutDrawingAgain) {
    test::RecordingIcons cache;
    EXPECT_FALSE(cache.icons.texture("no-such-icon", kBlue, 24));
    EXPECT_FALSE(cache.icons.texture("no-such-icon", kBlue, 24));
    EXPECT_FALSE(cache.icons.texture("square", kBlue, 0));
    EXPECT_FALSE(cache.icons.texture("square", kBlue, 0));
    EXPECT_EQ(cache.requests->size(), 2u);
    EXPECT_TRUE(cache.log->uploads.empty());

    // A texture the GPU refused is remembered the same way.
    cache.log->refuse = true;
    EXPECT_FALSE(cache.icons.texture("check", kBlue, 24));
    cache.log->refuse = false;
    EXPECT_FALSE(cache.icons.texture("check", kBlue, 24));
    EXPECT_EQ(cache.requests->size(), 3u);
}

TEST(Icons, KeepsOneTexturePerColourAndSize) {
    test::RecordingIcons cache;
    const auto blue = cache.icons.texture("square", kBlue, 24);
    const auto grey = cache.icons.texture("square", {69, 75, 85}, 24);
    const auto large = cache.icons.texture("square", kBlue, 32);
    ASSERT_TRUE(blue && grey && large);
    EXPECT_NE(*blue, *grey);
    EXPECT_NE(*blue, *large);
    EXPECT_NE(*grey, *large);
    ASSERT_EQ(cache.log->uploads.size(), 3u);
    // The colour is not part of the name: two colours at one size share it.
    EXPECT_EQ(cache.log->uploads[0].name, "icon-square-24");
    EXPECT_EQ(cache.log->uploads[1].name, "icon-square-24");
    EXPECT_EQ(cache.log->uploads[2].name, "icon-square-32");
    // Each key keeps its own texture afterwards.
    EXPECT_EQ(cache.icons.texture("square", {69, 75, 85}, 24), grey);
    EXPECT_EQ(cache.icons.texture("square", kBlue, 32), large);
    EXPECT_EQ(cache.log->uploads.size(), 3u);
}

TEST(Icons, UploadsStraightAlphaForTheRenderer) {
    // The renderer blends straight alpha: half-covered edge pixels must keep the full colour,
    // not the darker premultiplied one.
    test::RecordingIcons cache;
    ASSERT_TRUE(cache.icons.texture("circle", kBlue, 24));
    const platform::RgbaImage& uploaded = cache.log->uploads.at(0).image;
    int partial = 0;
    for (std::size_t i = 0; i < uploaded.pixels.size(); i += 4) {
        const int alpha = uploaded.pixels[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        ++partial;
        // Faint pixels carry little colour precision; premultiplied ones would be off by far more.
        const double tolerance = 1.0 + 128.0 / alpha;
        EXPECT_NEAR(uploaded.pixels[i], 37, tolerance);
        EXPECT_NEAR(uploaded.pixels[i + 1], 99, tolerance);
        EXPECT_NEAR(uploaded.pixels[i + 2], 235, tolerance);
    }
    EXPECT_GT(partial, 10);
}

// prepare() with several threads: every missing key gets its texture at once (blank), drawn on
// other threads and filled by finish_prepared(); the result is what texture() gives one by one.
TEST(Icons, PreparedKeysMatchTheOnesDrawnOneByOne) {
    auto log = std::make_shared<test::UploadLog>();
    app::Icons icons(std::make_unique<test::FakeUploader>(log), app::rasterize_icon, 4);
    const std::vector<app::IconRequest> wanted = {
        {"square", kBlue, 24}, {"circle", kBlue, 24}, {"square", kBlue, 24},  // a repeat counts once
        {"square", {69, 75, 85}, 24}, {"no-such-icon", kBlue, 24},  {"x", kBlue, 0}};
    icons.prepare(wanted);
    // Laid out in this frame with the textures given now, before their pixels come.
    const auto square = icons.texture("square", kBlue, 24);
    ASSERT_TRUE(square);
    EXPECT_EQ(log->uploads.size(), 5u);
    icons.finish_prepared();
    EXPECT_EQ(log->replaced, 3);
    EXPECT_EQ(icons.texture("square", kBlue, 24), square);
    EXPECT_FALSE(icons.texture("no-such-icon", kBlue, 24));  // failures are remembered as failed
    EXPECT_FALSE(icons.texture("x", kBlue, 0));
    EXPECT_EQ(log->uploads.size(), 5u);  // nothing drawn or uploaded again

    test::RecordingIcons one_by_one;
    for (const char* name : {"square", "circle"}) {
        SCOPED_TRACE(name);
        const auto reference = one_by_one.icons.texture(name, kBlue, 24);
        ASSERT_TRUE(reference);
        const auto prepared = icons.texture(name, kBlue, 24);
        ASSERT_TRUE(prepared);
        const auto uploaded = [](const test::UploadLog& l, ImTextureID id) {
            return std::find_if(l.uploads.begin(), l.uploads.end(), [&](const auto& u) { return u.id == id; });
        };
        const auto& got = uploaded(*log, *prepared)->image;
        const auto& want = uploaded(*one_by_one.log, *reference)->image;
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.pixels, want.pixels);
        EXPECT_EQ(uploaded(*log, *prepared)->name, "icon-" + std::string(name) + "-24");
    }
    icons.finish_prepared();  // nothing pending: nothing happens
    EXPECT_EQ(log->replaced, 3);
}

}  // namespace
