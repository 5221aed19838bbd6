#include "view/page_layout.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

using app::LaidOutPage;
using app::PageLayout;
using app::ViewPoint;
using app::ViewRect;
using Pages = std::vector<std::uint64_t>;

// A scan of pages of the given shown sizes.
app::PageScan scan_of(std::vector<std::pair<float, float>> sizes) {
    app::PageScan scan;
    for (auto [w, h] : sizes) {
        scan.sizes.emplace_back(ViewPoint{w, h});
        scan.widest = std::max(scan.widest, w);
        scan.tallest = std::max(scan.tallest, h);
    }
    return scan;
}

TEST(SpreadPages, PagesShownTogether) {
    const std::uint32_t two = 1u << 8;
    const std::uint32_t even = 1u << 16;
    struct Case {
        std::uint32_t flags;
        std::uint64_t count;
        std::uint64_t page;
        Pages want;
    };
    const Case cases[] = {
        {0, 0, 7, {7}},                  // no pages: the page unchanged
        {0, 5, 9, {4}},                  // beyond the end: the last page
        {1, 5, 2, {2}},                  // page by page alone changes nothing
        {two, 5, 0, {0, 1}},             // odd page (1-based) on the left
        {two, 5, 1, {0, 1}},
        {two, 5, 3, {2, 3}},
        {two, 5, 4, {4}},                // the last page alone
        {two | even, 5, 0, {0}},         // first page alone
        {two | even, 5, 1, {1, 2}},      // then even page (1-based) on the left
        {two | even, 5, 2, {1, 2}},
        {two | even, 5, 4, {3, 4}},
        {two | even, 4, 3, {3}},
        {two | even | 1, 6, 5, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " count " << c.count << " page " << c.page);
        EXPECT_EQ(app::spread_pages(c.flags, c.count, c.page), c.want);
    }
    EXPECT_EQ(app::layout_flags(PageLayout{true, true, true}), 1u | two | even);
}

TEST(LayoutRows, ContinuousAndPageByPage) {
    using Rows = std::vector<Pages>;
    EXPECT_EQ(app::layout_rows(PageLayout{false, true, false}, 5, 0), (Rows{{0, 1}, {2, 3}, {4}}));
    EXPECT_EQ(app::layout_rows(PageLayout{false, true, true}, 5, 0), (Rows{{0}, {1, 2}, {3, 4}}));
    EXPECT_EQ(app::layout_rows(PageLayout{false, false, false}, 3, 0), (Rows{{0}, {1}, {2}}));
    EXPECT_EQ(app::layout_rows(PageLayout{true, true, true}, 5, 2), (Rows{{1, 2}}));
    EXPECT_EQ(app::layout_rows(PageLayout{true, false, false}, 5, 3), (Rows{{3}}));
    EXPECT_TRUE(app::layout_rows(PageLayout{}, 0, 0).empty());
}

TEST(ViewZoom, FitModesAndClamping) {
    struct Case {
        const char* name;
        app::FitMode fit;
        float zoom;
        ViewPoint available;
        bool two;
        float want;
    };
    const Case cases[] = {
        {"none keeps the zoom", app::FitMode::None, 1.5f, {1000, 800}, false, 1.5f},
        {"none clamps high", app::FitMode::None, 20.0f, {1000, 800}, false, 8.0f},
        {"none clamps low", app::FitMode::None, 0.01f, {1000, 800}, false, 0.08f},
        {"width", app::FitMode::Width, 1.0f, {632, 800}, false, 600.0f / 500.0f},
        {"narrow width never below 80", app::FitMode::Width, 1.0f, {100, 800}, false, 80.0f / 500.0f},
        {"width, two pages and their gap", app::FitMode::Width, 1.0f, {1044, 800}, true, 1012.0f / 1012.0f},
        {"page limited by height", app::FitMode::Page, 1.0f, {2000, 432}, false, 400.0f / 800.0f},
        {"page limited by width", app::FitMode::Page, 1.0f, {282, 5000}, false, 250.0f / 500.0f},
        {"fit clamps", app::FitMode::Width, 1.0f, {100000, 800}, false, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The widest page is 500 points, the tallest 800.
        EXPECT_FLOAT_EQ(app::view_zoom(c.fit, c.zoom, c.available, c.two, 500, 800), c.want);
    }
}

TEST(LayOutPages, RowsCentredBelowEachOther) {
    const auto scan = scan_of({{500, 800}, {300, 400}, {500, 800}});
    const auto layout = app::lay_out_pages({{0}, {1, 2}}, scan, 0.5f, {1000, 600}, false);
    ASSERT_EQ(layout.pages.size(), 3u);
    // Row 1: 250 wide, centred: (1000 − 250) / 2 = 375, 10 points from the top.
    EXPECT_EQ(layout.pages[0].rect, (ViewRect{375, 10, 625, 410}));
    // Row 2: 150 + 12 + 250 = 412 wide, starting at 294, below row 1 and 12 points of space.
    EXPECT_EQ(layout.pages[1].rect, (ViewRect{294, 422, 444, 622}));
    EXPECT_EQ(layout.pages[2].rect, (ViewRect{456, 422, 706, 822}));
    EXPECT_EQ(layout.pages[2].page, 2u);
    EXPECT_FLOAT_EQ(layout.size.y, 822 + 12);
    EXPECT_FLOAT_EQ(layout.size.x, 1000);
}

TEST(LayOutPages, WideRowsKeepAMarginAndPagesWithoutGeometryAreLeftOut) {
    auto scan = scan_of({{500, 800}, {500, 800}});
    scan.sizes[1].reset();
    const auto layout = app::lay_out_pages({{0}, {1}}, scan, 2.0f, {600, 600}, false);
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_EQ(layout.pages[0].rect, (ViewRect{8, 10, 1008, 1610}));
    EXPECT_FLOAT_EQ(layout.size.x, 1016);
}

TEST(LayOutPages, PageByPageCentresTheSpreadVertically) {
    const auto scan = scan_of({{500, 800}});
    const auto layout = app::lay_out_pages({{0}}, scan, 0.5f, {1000, 700}, true);
    // (700 − 400) / 2 = 150 above the page.
    EXPECT_FLOAT_EQ(layout.pages[0].rect.y0, 150);
    // A spread taller than the view starts 10 points down.
    const auto tall = app::lay_out_pages({{0}}, scan, 2.0f, {1000, 700}, true);
    EXPECT_FLOAT_EQ(tall.pages[0].rect.y0, 10);
}

TEST(PageAtCentre, PageUnderTheViewportCentre) {
    // Three single pages and one two-page row, in content coordinates.
    const std::vector<LaidOutPage> pages = {
        {0, {100, 10, 500, 510}},
        {1, {100, 522, 500, 1022}},
        {2, {10, 1034, 300, 1534}},
        {3, {312, 1034, 600, 1534}},
    };
    struct Case {
        const char* name;
        ViewPoint scroll;
        std::uint64_t current;
        std::optional<std::uint64_t> want;
    };
    const ViewPoint viewport{600, 400};
    const Case cases[] = {
        {"inside page 0, already current", {0, 0}, 0, std::nullopt},
        {"inside page 1", {0, 400}, 0, 1},
        {"in the gap: nearest vertical centre", {0, 320}, 0, 1},  // centre y 520: page 1 is nearer
        {"same row as the current page stays", {10, 1084}, 3, std::nullopt},
        {"other page of the row when current is elsewhere", {-100, 1084}, 0, 2},
        {"below everything: the nearest", {0, 5000}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::page_at_centre(pages, c.scroll, viewport, c.current), c.want);
    }
    EXPECT_FALSE(app::page_at_centre({}, {0, 0}, viewport, 0));

    const auto anchor = app::anchor_at_centre(pages, {0, 400}, viewport);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->page, 1u);
    EXPECT_FLOAT_EQ(anchor->fx, 0.5f);
    EXPECT_FLOAT_EQ(anchor->fy, (600.0f - 522.0f) / 500.0f);
}

TEST(ScrollTargets, CentreAlignRevealAndClamp) {
    const ViewPoint viewport{400, 300};
    const ViewPoint content{1000, 3000};
    const ViewRect page{100, 1000, 500, 1600};
    EXPECT_EQ(app::offset_centring(page, viewport, content), (ViewPoint{100, 1150}));
    EXPECT_EQ(app::offset_aligning(page, viewport, content), (ViewPoint{100, 1000}));
    // Near the content's ends the offset stays inside it.
    EXPECT_EQ(app::offset_centring({0, 0, 10, 10}, viewport, content), (ViewPoint{0, 0}));
    EXPECT_EQ(app::offset_aligning({900, 2900, 990, 2990}, viewport, content), (ViewPoint{600, 2700}));
    EXPECT_EQ(app::clamp_offset({-5, 99999}, viewport, {100, 100}), (ViewPoint{0, 0}));

    // A hit wholly visible with its 24-point margin needs no scrolling; one too close to the edge
    // is centred.
    const ViewPoint scroll{0, 1000};
    EXPECT_FALSE(app::offset_revealing({100, 1100, 200, 1120}, scroll, viewport, content));
    EXPECT_EQ(app::offset_revealing({100, 1280, 200, 1290}, scroll, viewport, content), (ViewPoint{0, 1135}));
}

TEST(VisibleParts, FractionsOfTheVisiblePages) {
    const std::vector<LaidOutPage> pages = {{0, {0, 0, 100, 200}}, {1, {0, 300, 100, 500}}};
    const auto parts = app::visible_parts(pages, {50, 100}, {100, 150});
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].page, 0u);
    EXPECT_FLOAT_EQ(parts[0].x0, 0.5f);
    EXPECT_FLOAT_EQ(parts[0].y0, 0.5f);
    EXPECT_FLOAT_EQ(parts[0].x1, 1.0f);
    EXPECT_FLOAT_EQ(parts[0].y1, 1.0f);
}

TEST(ScanPages, ShownSizesWithRotationReadAgainForANewGeneration) {
    test::TempDir dir;
    test::PdfBuilder builder;
    builder.page(400, 600).page(300, 500).rotate(90);
    Document doc = test::open_document(dir, builder.bytes());
    std::optional<app::PageScan> cached;
    const app::PageScan* scan = &app::current_scan(cached, doc);
    ASSERT_EQ(scan->sizes.size(), 2u);
    EXPECT_EQ(scan->sizes[1], (ViewPoint{500, 300}));
    EXPECT_FLOAT_EQ(scan->widest, 500);
    EXPECT_FLOAT_EQ(scan->tallest, 600);
    EXPECT_EQ(&app::current_scan(cached, doc), scan);

    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    scan = &app::current_scan(cached, doc);
    EXPECT_EQ(scan->sizes[0], (ViewPoint{600, 400}));
    EXPECT_EQ(scan->generation, doc.generation());
}

// A document's first scan is read a part at a time; the parts end in the same scan as one whole
// reading, and meanwhile the pages not read yet take the last size read.
TEST(ScanPages, ReadAPartAtATimeEndsAsTheWholeScan) {
    test::TempDir dir;
    test::PdfBuilder builder;
    builder.page(400, 600).page(300, 500).rotate(90).page(400, 600).page(900, 300).page(200, 700);
    Document doc = test::open_document(dir, builder.bytes());
    const app::PageScan whole = app::scan_pages(doc);
    ASSERT_TRUE(whole.complete());

    std::optional<app::PageScan> cached;
    app::PageScan& scan = app::view_scan(cached, doc);
    EXPECT_EQ(scan.read(), 0u);
    EXPECT_EQ(scan.sizes.size(), 5u);
    EXPECT_EQ(scan.shown_size(0), nullptr);  // nothing read, nothing to stand in

    app::read_sizes_through(scan, doc, 1);
    EXPECT_EQ(scan.read(), 2u);
    EXPECT_EQ(*scan.shown_size(1), (ViewPoint{500, 300}));
    EXPECT_EQ(*scan.shown_size(4), (ViewPoint{500, 300}));  // unread: the last size read
    EXPECT_FLOAT_EQ(scan.widest, 500);                      // of the pages read
    EXPECT_EQ(scan.shown_size(5), nullptr);

    app::read_sizes_for(scan, doc, std::chrono::nanoseconds(0));  // at least one page
    EXPECT_EQ(scan.read(), 3u);
    while (!scan.complete()) app::read_sizes_for(scan, doc, std::chrono::milliseconds(1));
    EXPECT_EQ(scan.sizes, whole.sizes);
    EXPECT_FLOAT_EQ(scan.widest, whole.widest);
    EXPECT_FLOAT_EQ(scan.tallest, whole.tallest);
    EXPECT_EQ(&app::view_scan(cached, doc), &scan);  // current: kept as it is

    // A change of a document seen before is read again whole at once.
    ASSERT_TRUE(test::rotate_page(doc, 3, 90));
    const app::PageScan& again = app::view_scan(cached, doc);
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(*again.shown_size(3), (ViewPoint{300, 900}));
}

// Pages laid out above the last one read are where the whole scan puts them.
TEST(LayOutPages, PagesReadSoFarLieWhereTheWholeScanPutsThem) {
    test::TempDir dir;
    test::PdfBuilder builder;
    for (int i = 0; i < 6; ++i) builder.page(400, 500 + 50 * i);
    Document doc = test::open_document(dir, builder.bytes());
    const app::PageScan whole = app::scan_pages(doc);
    std::optional<app::PageScan> cached;
    app::PageScan& part = app::view_scan(cached, doc);
    app::read_sizes_through(part, doc, 2);
    const auto rows = app::layout_rows(PageLayout{}, 6, 0);
    const auto full = app::lay_out_pages(rows, whole, 1.0f, {800, 600}, false);
    const auto partial = app::lay_out_pages(rows, part, 1.0f, {800, 600}, false);
    ASSERT_EQ(partial.pages.size(), 6u);  // every page has a place, unread ones a stand-in size
    for (std::size_t i = 0; i <= 3; ++i) {  // the fourth page starts below the third, read
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(partial.pages[i].rect.y0, full.pages[i].rect.y0);
    }
    EXPECT_FLOAT_EQ(partial.pages[4].rect.height(), 600);  // the third page's height stands in
}

}  // namespace
