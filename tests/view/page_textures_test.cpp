/*
 * Checks how wide a page is rendered and how its texture is kept. The first test is arithmetic
 * only; the others render pages of a generated document in an OpenGL context. A render into the
 * cache names a page, a width and the frame that shows it. Trimming uses that frame number and a
 * byte budget to choose what leaves, and textures let go can wait among the spares for a later
 * render of the same size.
 */
#include "view/page_textures.h"

#include <gtest/gtest.h>

#include "support/document_fixture.h"
#include "support/gl_context.h"
#include "support/pdf_builder.h"

namespace {

TEST(PagePixelWidth, ClampedByWidthTextureSizeAndArea) {
    struct Case {
        const char* name;
        float width, height, zoom, ppp;
        int max_side;
        std::uint32_t want;
    };
    // Worked rows: 595 × 1.5 × 2 = 1785. The tall page is 144 times as high as wide, so 8192 / 144
    // = 56.9 gives 56, which wins over the minimum of 80. For A4 at the highest zoom, the root of
    // 24,000,000 × 595 / 842 is 4118.2, rounded down.
    const Case cases[] = {
        {"shown width × zoom × pixels per point", 595, 842, 1.5f, 2.0f, 16384, 1785},
        {"never below 80", 595, 842, 0.08f, 1.0f, 16384, 80},
        {"never above 6000 (and the area)", 1000, 100, 8.0f, 1.0f, 16384, 6000},
        {"a tall narrow page is limited by the texture height", 100, 14400, 8.0f, 1.0f, 8192, 56},
        {"an A4 page at the highest zoom stays under 24 million pixels", 595, 842, 8.0f, 2.0f, 16384, 4118},
        {"the largest texture side caps the width", 4000, 100, 2.0f, 1.0f, 2048, 2048},
        {"unknown texture size: width and area only", 595, 842, 1.0f, 1.0f, 0, 595},
        {"a size that is not a number takes the smallest width", std::nanf(""), 842, 1.0f, 1.0f, 16384, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t got = app::page_pixel_width(c.width, c.height, c.zoom, c.ppp, c.max_side);
        EXPECT_EQ(got, c.want);
        // The row whose width is not a number gives a height that is not one either, so the limits
        // are checked only for finite heights.
        if (const double height = double(got) * c.height / c.width; std::isfinite(height)) {
            EXPECT_LE(double(got) * height, app::kMaxPagePixels);
            if (c.max_side > 0) {
                EXPECT_LE(std::lround(height), c.max_side);
            }
        }
    }
}

class CacheTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl_.ready()) << gl_.failure(); }

    Document open(int pages) {
        test::PdfBuilder builder;
        // Each page's red square starts 30 points further right, so pages of equal size still have
        // different pixels.
        for (int i = 0; i < pages; ++i) builder.page(200, 300).rect(20 + 30 * i, 20, 50, 50, {1, 0, 0});
        return test::open_document(dir_, builder.bytes());
    }

    test::GlContext gl_;
    test::TempDir dir_;
};

TEST_F(CacheTest, RendersAPageIntoTheCache) {
    Document doc = open(2);
    app::PageTextureCache cache;
    app::SpareTextures spares;
    ASSERT_TRUE(app::render_into_cache(cache, spares, doc, 1, 100, 7));
    const app::PageTexture& entry = cache.at(1);
    ASSERT_TRUE(entry.texture);
    EXPECT_EQ(entry.texture->width(), 100);
    EXPECT_EQ(entry.texture->height(), 150);
    EXPECT_TRUE(entry.current(doc.generation(), 100));
    EXPECT_FALSE(entry.current(doc.generation(), 101));
    EXPECT_FALSE(entry.current(doc.generation() + 1, 100));
    EXPECT_EQ(entry.last_shown, 7u);
    EXPECT_EQ(app::cache_bytes(cache), 100u * 150u * 4u);
}

TEST_F(CacheTest, AFailedRenderIsRememberedForItsGenerationAndWidth) {
    Document doc = open(1);
    app::PageTextureCache cache;
    app::SpareTextures spares;
    auto failed = app::render_into_cache(cache, spares, doc, 5, 100, 1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "Page 6 inexistante");
    const app::PageTexture& entry = cache.at(5);
    EXPECT_FALSE(entry.texture);
    // Current for this generation and width: the page view does not try it again every frame.
    EXPECT_TRUE(entry.current(doc.generation(), 100));
}

TEST_F(CacheTest, TrimDropsFarPagesThenTheLeastRecentlyShown) {
    Document doc = open(6);
    app::PageTextureCache cache;
    app::SpareTextures spares;
    for (std::size_t page = 0; page < 6; ++page) {
        ASSERT_TRUE(app::render_into_cache(cache, spares, doc, page, 100, page + 1));
    }
    const std::size_t one = 100 * 150 * 4;

    // Pages 0 and 5 are far off screen; page 0's texture is kept aside for reuse.
    app::trim_page_textures(cache, spares, [](std::uint64_t page) { return page != 0 && page != 5; }, 100 * one, 6);
    // The budget of 100 textures leaves plenty of room, so distance alone removes page 0, last
    // shown in frame 1.
    EXPECT_FALSE(cache.contains(0));
    EXPECT_TRUE(cache.contains(5));  // shown in this frame (6): kept whatever
    ASSERT_EQ(spares.size(), 1u);

    // A budget of two pages: the spare goes first, then the least recently shown; the page shown
    // now stays.
    app::trim_page_textures(cache, spares, [](std::uint64_t) { return true; }, 2 * one, 6);
    // Five cached pages and a spare make six textures for a budget of two: the spare goes, then
    // pages 1, 2 and 3, last shown in frames 2, 3 and 4.
    EXPECT_TRUE(spares.empty());
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.contains(4));
    EXPECT_TRUE(cache.contains(5));
    EXPECT_LE(app::cache_bytes(cache), 2 * one);

    // Pages shown in this frame stay even beyond the budget.
    app::trim_page_textures(cache, spares, [](std::uint64_t) { return false; }, 0, 5);
    // The frame is now given as 5, which is page 4's number. Page 5 was shown in frame 6 and goes,
    // so the frame has to match exactly; being later does not count.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.contains(4));
    EXPECT_TRUE(spares.empty());
}

TEST_F(CacheTest, ATextureLetGoIsFilledAgainForAPageOfItsSize) {
    Document doc = open(3);
    app::PageTextureCache cache;
    app::SpareTextures spares;
    ASSERT_TRUE(app::render_into_cache(cache, spares, doc, 0, 100, 1));
    // Read before trimming, because the cache entry it comes from is removed there.
    const unsigned name = cache.at(0).texture->gl_name();
    app::trim_page_textures(cache, spares, [](std::uint64_t) { return false; }, app::kPageTextureBudget, 2);
    ASSERT_EQ(spares.size(), 1u);

    ASSERT_TRUE(app::render_into_cache(cache, spares, doc, 2, 100, 2));
    EXPECT_EQ(cache.at(2).texture->gl_name(), name);
    EXPECT_TRUE(spares.empty());
    // Its pixels are page 3's.
    auto page_3 = doc.render_page(2, 100);
    ASSERT_TRUE(page_3);
    EXPECT_EQ(test::read_pixels(*cache.at(2).texture), page_3->pixels);

    // Another size makes a new texture; the page's old one is kept aside.
    ASSERT_TRUE(app::render_into_cache(cache, spares, doc, 2, 60, 3));
    EXPECT_EQ(cache.at(2).texture->width(), 60);
    ASSERT_EQ(spares.size(), 1u);
    EXPECT_EQ(spares[0].gl_name(), name);
}

TEST_F(CacheTest, ThumbnailsAreRenderedOncePerGenerationAndWidth) {
    Document doc = open(2);
    app::ThumbnailSlots slots;
    EXPECT_FALSE(app::cached_page_texture(slots, doc, 0, 60));
    const platform::Texture* first = app::thumbnail_texture(doc, slots, 0, 60);
    ASSERT_NE(first, nullptr);
    // One request makes a slot for each page of the document, not just for the page asked for.
    EXPECT_EQ(slots.size(), 2u);
    EXPECT_EQ(first->width(), 60);
    EXPECT_EQ(app::thumbnail_texture(doc, slots, 0, 60), first);  // reused

    // The thumbnail of width 60 is still handed back when width 80 is asked for, with a flag
    // saying it is not current, so a caller can tell it from a fresh one.
    auto cached = app::cached_page_texture(slots, doc, 0, 80);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->first, first);
    EXPECT_FALSE(cached->second);  // another width: not current
    EXPECT_TRUE(app::cached_page_texture(slots, doc, 0, 60)->second);

    EXPECT_EQ(app::thumbnail_texture(doc, slots, 0, 80)->width(), 80);
    // The document has two pages, so index 9 is past the end and yields null.
    EXPECT_EQ(app::thumbnail_texture(doc, slots, 9, 80), nullptr);
}

}  // namespace
