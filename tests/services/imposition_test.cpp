/*
 * Checks the arithmetic of page imposition on plain numbers, with no document or printer. Requests
 * start from request_of(), and each test changes only the fields it is about before handing them
 * to the planning, sizing or counting functions. Planned faces hold 0-based page indices, but the
 * expectations are written 1-based through cells(), as a reader would number the pages. Most of
 * the checks are tables whose case name is traced, so a failure tells which row broke.
 */
#include "services/imposition.h"

#include <gtest/gtest.h>

namespace {

using printing::PrintLayout;
using Face = printing::SheetFace;

// Cells written 1-based, 0 for an empty cell.
Face cells(std::initializer_list<std::size_t> one_based) {
    Face face;
    // cells({5, 0}) becomes page index 4 followed by an empty cell.
    for (std::size_t n : one_based) face.push_back(n == 0 ? std::nullopt : std::optional(n - 1));
    return face;
}

printing::ImpositionRequest request_of(PrintLayout layout, std::size_t pages) {
    printing::ImpositionRequest request;
    request.layout = layout;
    for (std::size_t i = 0; i < pages; ++i) request.pages.push_back(i);
    return request;
}

TEST(PlanSheets, FollowsTheExamples) {
    struct Case {
        const char* name;
        printing::ImpositionRequest request;
        printing::SheetPlan want;
    };
    auto booklet_right = request_of(PrintLayout::Booklet, 8);
    booklet_right.right_binding = true;
    auto grid5 = request_of(PrintLayout::Grid, 5);
    grid5.cols = grid5.rows = 2;
    auto column4 = request_of(PrintLayout::Grid, 4);
    column4.cols = column4.rows = 2;
    // Pages run down the columns, but a face still lists its cells row by row: four pages on 2x2
    // read 1, 3 on the top row and 2, 4 below.
    column4.column_major = true;
    auto column6 = request_of(PrintLayout::Grid, 6);
    column6.cols = 3;
    column6.rows = 2;
    column6.column_major = true;
    auto same = request_of(PrintLayout::Grid, 2);
    same.cols = same.rows = 2;
    // Each page fills a whole face by itself, so two pages give two faces and not one.
    same.same_page = true;
    // Booklet faces go front then back, from the outer sheet inwards; with 8 pages, 8 and 1 have 2
    // and 7 behind them. Right binding swaps the two halves of each face. The page count is padded
    // to a multiple of four: 5 pages are laid out as 8, and places 6, 7 and 8 stay empty.
    const Case cases[] = {
        {"booklet 8", request_of(PrintLayout::Booklet, 8), {cells({8, 1}), cells({2, 7}), cells({6, 3}), cells({4, 5})}},
        {"booklet 8 right", booklet_right, {cells({1, 8}), cells({7, 2}), cells({3, 6}), cells({5, 4})}},
        {"booklet 5", request_of(PrintLayout::Booklet, 5), {cells({0, 1}), cells({2, 0}), cells({0, 3}), cells({4, 5})}},
        {"booklet 1", request_of(PrintLayout::Booklet, 1), {cells({0, 1}), cells({0, 0})}},
        {"grid 2x2 of 5", grid5, {cells({1, 2, 3, 4}), cells({5, 0, 0, 0})}},
        {"column-major 4", column4, {cells({1, 3, 2, 4})}},
        {"column-major 3x2", column6, {cells({1, 3, 5, 2, 4, 6})}},
        {"same page", same, {cells({1, 1, 1, 1}), cells({2, 2, 2, 2})}},
        {"single", request_of(PrintLayout::Single, 2), {cells({1}), cells({2})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printing::plan_sheets(c.request), c.want);
    }
}

TEST(SheetSize, ChoosesTheOrientation) {
    struct Case {
        const char* name;
        PrintLayout layout;
        printing::PageOrientation orientation;
        float width, height;
        bool landscape;
    };
    using O = printing::PageOrientation;
    // Auto turns a single page's sheet only when it is strictly wider than high, so 600 by 600
    // stays portrait. A booklet lies landscape even for a narrow page, and a forced orientation
    // wins over both the layout and the page.
    const Case cases[] = {
        {"square single", PrintLayout::Single, O::Auto, 600, 600, false},
        {"wide single", PrintLayout::Single, O::Auto, 601, 600, true},
        {"booklet", PrintLayout::Booklet, O::Auto, 100, 800, true},
        {"forced portrait", PrintLayout::Single, O::Portrait, 900, 100, false},
        {"forced landscape", PrintLayout::Booklet, O::Landscape, 100, 900, true},
        // Two portrait pages side by side fit a landscape sheet better.
        {"grid 2x1 of portrait pages", PrintLayout::Grid, O::Auto, 595, 842, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = request_of(c.layout, 1);
        request.orientation = c.orientation;
        // The 2x1 grid is set for every case: it must sway the Grid case alone and leave Single
        // and Booklet as they are.
        request.cols = 2;
        request.rows = 1;
        const printing::SheetSize sheet = printing::sheet_size(request, c.width, c.height);
        EXPECT_EQ(sheet.width > sheet.height, c.landscape);
    }
}

TEST(LayoutSheet, CellsRowByRowFromTheTop) {
    auto request = request_of(PrintLayout::Grid, 1);
    request.cols = 2;
    request.rows = 2;
    request.margin = 10;
    request.gap = 20;
    const auto cells = printing::layout_sheet(request, {230, 330});
    // Width: (230 - 2 × 10 - 20) / 2 = 95. Height: (330 - 2 × 10 - 20) / 2 = 145. With y growing
    // upwards, the first row's top is 330 - 10 = 320 and the second row's is 320 - 145 - 20 = 155.
    ASSERT_EQ(cells.size(), 4u);
    // cell 95 × 145
    EXPECT_FLOAT_EQ(cells[0].x0, 10);
    EXPECT_FLOAT_EQ(cells[0].y1, 320);
    EXPECT_FLOAT_EQ(cells[1].x0, 125);
    EXPECT_FLOAT_EQ(cells[2].y1, 155);
    EXPECT_FLOAT_EQ(cells[3].x1, 220);
    EXPECT_FLOAT_EQ(cells[3].y0, 10);
    // No room left: cells of one point, partly outside the sheet.
    request.cols = request.rows = 10;
    request.margin = request.gap = 100;
    const auto tiny = printing::layout_sheet(request, printing::paper_size(printing::PaperSize::A5));
    EXPECT_FLOAT_EQ(tiny.back().x1 - tiny.back().x0, 1.0f);
}

TEST(FitInCell, TurnsOnlyWhenItGains) {
    // Upright, a 200 by 100 page is held to 100 / 200 = 0.5; turned it fits at 1.0. The square
    // scales to 2 both ways, and a tie must not turn it.
    const printing::CellRect portrait{0, 0, 100, 200};
    EXPECT_TRUE(printing::fit_in_cell(portrait, 200, 100, true).turned);
    EXPECT_FLOAT_EQ(printing::fit_in_cell(portrait, 200, 100, true).scale, 1.0f);
    EXPECT_FALSE(printing::fit_in_cell(portrait, 200, 100, false).turned);
    EXPECT_FLOAT_EQ(printing::fit_in_cell(portrait, 200, 100, false).scale, 0.5f);
    EXPECT_FALSE(printing::fit_in_cell(portrait, 50, 50, true).turned);  // equal scales
}

TEST(PrintCounts, CountsCopiesPagesAndSheets) {
    printing::PrintSettings settings;
    auto request = request_of(PrintLayout::Grid, 9);
    request.cols = 3;
    request.rows = 1;
    request.copies = 2;
    settings.kind = PrintLayout::Grid;
    settings.copies = 2;
    // Nine pages at three per face make 3 faces. Two copies give 18 pages and 6 sheets; on both
    // sides each copy takes 2 sheets, since a copy starts on a new sheet, hence 4 and not 3.
    auto counts = printing::print_counts(settings, request);
    EXPECT_EQ(counts.pages, 18u);
    EXPECT_EQ(counts.sheets, 6u);
    settings.duplex = printing::DuplexMode::LongEdge;
    EXPECT_EQ(printing::print_counts(settings, request).sheets, 4u);
    auto one_face = request_of(PrintLayout::Single, 1);
    EXPECT_EQ(printing::print_counts(settings, one_face).sheets, 1u);

    printing::PrintSettings booklet;
    booklet.kind = PrintLayout::Booklet;
    // A booklet sheet carries four pages, two on each side: 16 / 4 = 4.
    EXPECT_EQ(printing::print_counts(booklet, request_of(PrintLayout::Booklet, 16)).sheets, 4u);

    printing::PrintSettings same;
    same.kind = PrintLayout::Grid;
    same.copies = 3;
    auto same_request = request_of(PrintLayout::Grid, 1);
    same_request.cols = same_request.rows = 2;
    same_request.same_page = true;
    // With the same page in each of the 2x2 cells, three printed copies yield 4 × 3 = 12 copies of
    // the page; without it the count is just the setting's.
    EXPECT_EQ(printing::print_counts(same, same_request).copies, 12u);
    same_request.same_page = false;
    EXPECT_EQ(printing::print_counts(same, same_request).copies, 3u);
}

}  // namespace
