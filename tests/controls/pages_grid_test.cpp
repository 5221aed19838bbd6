/*
 * Checks the arithmetic and rules behind a grid of page thumbnails with plain values, drawing
 * nothing. A layout gives the boxes, and drop places and the rubber band are then worked out from
 * those boxes; zoom, clicks and context menus are tested as functions of their arguments alone.
 * The tests share no state, so their order does not matter. Pages, rows and columns count from 0,
 * and an insertion index may equal the page count, which means after the last page.
 */
#include "controls/pages_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Pages = std::vector<std::uint64_t>;

// A grid at the origin with no spacing between rows: the pitch is the row height.
app::PagesGrid grid_of(float available, float w, std::size_t pages) {
    // The pitch is built from the application's own constants, so the helper follows them if they
    // change, while the 182 expected below pins their result at w = 104.
    return app::lay_out_pages_grid(0, 0, available, w * app::kPagesAreaRatio + app::kPagesRowExtra, w, pages);
}

TEST(PagesGrid, LaysOutColumnsRowsAndBoxes) {
    // 230 points at w = 104: floor(238 / 112) = 2 columns; the block of 216 is centred.
    const app::PagesGrid grid = grid_of(230, 104, 7);
    EXPECT_EQ(grid.columns, 2u);
    // Half of what the block leaves free: (230 - 216) / 2 = 7.
    EXPECT_FLOAT_EQ(grid.left, 7.0f);
    EXPECT_NEAR(grid.row_height(), 182.0f, 0.01f);
    // Boxes are numbered along the rows: with 2 columns, page 3 is at row 3 / 2 = 1 and column 3 %
    // 2 = 1.
    const app::ViewRect box = grid.box(3);  // row 1, column 1
    EXPECT_FLOAT_EQ(box.x0, 7.0f + 112.0f);
    EXPECT_NEAR(box.y0, 182.0f + 8.0f, 0.01f);
    EXPECT_NEAR(box.height(), 104 * 1.414f, 0.01f);
    // floor(108 / 112) is 0, which would leave no column to place pages in, so the count is held
    // at 1 or more.
    EXPECT_EQ(grid_of(100, 104, 3).columns, 1u);  // narrower than one thumbnail: still one
}

// A drop index counts positions in the page order before the dragged pages are taken out. There is
// no place when the drop would leave the order as it is, or when the pages are not one block;
// carried pages are exempt from both rules.
TEST(PagesGrid, DropPlacesAndMarkers) {
    const app::PagesGrid two = grid_of(230, 104, 7);  // columns at x 7 and 119
    const app::PagesGrid one = grid_of(120, 104, 3);   // one column at x 8
    struct Case {
        const char* name;
        // The cases refer to the two grids above instead of copying them, so both grids must
        // outlive the table.
        const app::PagesGrid& grid;
        app::ViewPoint at;
        Pages dragged;
        bool carried;
        std::optional<std::size_t> index;
    };
    // With two columns, the half of the box left or right of its middle decides between the page's
    // own index and the next. At x = 100, y = 240 the pointer is on page 2 (row 1, column 0),
    // right of its middle at x 59, so the index is 3. With one column the upper and lower halves
    // decide: page 2 spans y 372 to 519, and y = 514 lies in its lower half, giving 3.
    const Case cases[] = {
        {"left half of the first page", two, {20, 50}, {2, 3, 4}, false, 0u},
        {"right half of the first page", two, {100, 50}, {2, 3, 4}, false, 1u},
        {"inside the dragged block", two, {20, 190 + 50}, {2, 3, 4}, false, std::nullopt},
        {"right after the dragged block", two, {20, 2 * 182 + 50}, {2, 3, 4}, false, std::nullopt},
        {"past the last page", two, {200, 3 * 182 + 50}, {0}, false, 7u},
        {"below every row", two, {20, 9 * 182.0f}, {0}, false, 7u},
        {"pages that are not one block", two, {20, 50}, {1, 3}, false, std::nullopt},
        {"carried pages go anywhere", two, {100, 190 + 50}, {2, 3}, true, 3u},
        {"one column, upper half", one, {50, 182 + 40}, {0}, false, std::nullopt},  // index 1: right after
        {"one column, lower half of the last", one, {50, 2 * 182 + 150}, {0}, false, 3u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = app::drop_place(c.grid, c.at, c.dragged, c.carried);
        // Stops the test on a mismatch, because the comparison below reads both optionals and one
        // of them would be empty.
        ASSERT_EQ(place.has_value(), c.index.has_value());
        if (place) {
            EXPECT_EQ(place->index, *c.index);
        }
    }
    // Markers: a vertical bar in the gap before the target, at the end after the last box; with
    // one column a horizontal bar above the target, or 20 … 23 points under the last box.
    const auto before = app::drop_place(two, {100, 50}, {2, 3, 4}, false);
    // Index 1 puts the bar before page 1, whose box starts at x 119. The middle of the 8 point gap
    // is 119 - 4 = 115, so the 3 point bar runs from 113.5 to 116.5.
    const app::ViewRect second = two.box(1);
    EXPECT_FLOAT_EQ(before->marker.x0 + 1.5f, second.x0 - 4);
    EXPECT_FLOAT_EQ(before->marker.width(), 3.0f);
    EXPECT_FLOAT_EQ(before->marker.y0, second.y0);
    const auto end = app::drop_place(one, {50, 2 * 182 + 150}, {0}, false);
    // Index 3 has no box of its own in a grid of three pages, so the marker is measured from the
    // box of page 2.
    const app::ViewRect last = one.box(2);
    EXPECT_FLOAT_EQ(end->marker.y0, last.y1 + 20);
    EXPECT_FLOAT_EQ(end->marker.y1, last.y1 + 23);
    EXPECT_FLOAT_EQ(end->marker.width(), 104.0f);
}

// The order counts as well as the values: each page must be its predecessor plus one, so {3, 2}
// fails. A single page is a block, an empty list is not.
TEST(PagesGrid, DraggedPagesMustBeOneBlock) {
    EXPECT_TRUE(app::consecutive_pages({2, 3, 4}));
    EXPECT_TRUE(app::consecutive_pages({5}));
    EXPECT_FALSE(app::consecutive_pages({1, 3}));
    EXPECT_FALSE(app::consecutive_pages({3, 2}));
    EXPECT_FALSE(app::consecutive_pages({}));
}

// The result is the union of the base and the touched pages, sorted and without duplicates:
// touching 0 and 2 over the base {5, 2} gives {0, 2, 5}.
TEST(PagesGrid, RubberBandAddsTouchedPagesToItsBase) {
    const app::PagesGrid grid = grid_of(230, 104, 7);
    // From the gap left of page 1 down into row 1: pages 0 and 2 (column 0 of rows 0 and 1).
    EXPECT_EQ(app::rubber_band_selection(grid, {2, 4}, {20, 200}, {}), (Pages{0, 2}));
    EXPECT_EQ(app::rubber_band_selection(grid, {2, 4}, {20, 200}, {5, 2}), (Pages{0, 2, 5}));
    // The band ends at x 4, before the first column starts at x 7, so it touches no box.
    EXPECT_EQ(app::rubber_band_selection(grid, {2, 2}, {4, 4}, {}), Pages{});  // empty space
    EXPECT_EQ(app::rubber_band_selection(grid, {0, 0}, {300, 2000}, {}), (Pages{0, 1, 2, 3, 4, 5, 6}));
}

// The width is multiplied by the factor and held between 48 and 220: 200 * 2 = 400 becomes 220,
// and 50 * 0.5 = 25 becomes 48. A factor as close to 1 as 1.0005 leaves the width at 104 instead
// of 104.052.
TEST(PagesGrid, CtrlWheelKeepsTheWidthInRange) {
    EXPECT_FLOAT_EQ(app::zoomed_thumbnail_width(104, 1.0005f), 104.0f);
    EXPECT_FLOAT_EQ(app::zoomed_thumbnail_width(104, 1.5f), 156.0f);
    EXPECT_FLOAT_EQ(app::zoomed_thumbnail_width(200, 2.0f), 220.0f);
    EXPECT_FLOAT_EQ(app::zoomed_thumbnail_width(50, 0.5f), 48.0f);
}

// Maj adds the range to the selection that exists, and Maj or Ctrl moves the anchor to the clicked
// page. A plain click on one of several selected pages keeps both selection and anchor.
TEST(PagesGrid, ClickRules) {
    struct Case {
        const char* name;
        Pages selection;
        std::optional<std::uint64_t> anchor;
        std::uint64_t page;
        bool ctrl, shift;
        Pages want;
        std::optional<std::uint64_t> want_anchor;
        bool go_to;
    };
    const Case cases[] = {
        {"unselected page: selected only", {1, 2}, 1, 4, false, false, {4}, 4, false},
        {"the only selected page: go there, empty", {4}, 4, 4, false, false, {}, 4, true},
        {"one of three: go there, keep them", {1, 2, 3}, 1, 2, false, false, {1, 2, 3}, 1, true},
        {"Maj from the anchor", {0}, 1, 4, false, true, {0, 1, 2, 3, 4}, 4, false},
        {"Maj without anchor: from the current page", {}, std::nullopt, 3, false, true, {2, 3}, 3, false},
        {"Ctrl removes a selected page", {1, 2, 3}, 1, 2, true, false, {1, 3}, 2, false},
        {"Ctrl adds a page", {1, 3}, 1, 2, true, false, {1, 2, 3}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 2 is the current page, from which a Maj click extends when there is no anchor: page
        // 3 then selects {2, 3}.
        const app::ThumbnailClick out = app::click_thumbnail(c.selection, c.anchor, 2, c.page, c.ctrl, c.shift);
        EXPECT_EQ(out.selection, c.want);
        EXPECT_EQ(out.anchor, c.want_anchor);
        EXPECT_EQ(out.go_to, c.go_to);
    }
}

// Separators are recognised by their id, so the expected lists can mark them with "sep" whatever
// their label holds.
std::vector<std::string> labels(const std::vector<app::ThumbnailMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.id == "sep" ? "sep" : e.label);
    return out;
}

// The selection menu needs a selected page and more than one page in the selection. The last
// argument is the number of pages ready to paste; without it the paste entries are left out.
TEST(PagesGrid, ContextMenus) {
    const auto selection = app::thumbnail_menu_entries(true, 3, std::nullopt);
    EXPECT_EQ(labels(selection), (std::vector<std::string>{"Extraire 3 pages…", "Extraire dans un nouvel onglet", "sep",
                                                           "Copier", "Couper", "sep", "Supprimer 3 pages"}));
    // One selected page, or an unselected one: the page menu.
    for (bool selected : {true, false}) {
        const auto page = app::thumbnail_menu_entries(selected, 1, std::nullopt);
        EXPECT_EQ(page.front().id, "goto");
        EXPECT_EQ(page.back().id, "delete");
        EXPECT_EQ(page.size(), 14u);  // no paste entries
    }
    // One page to paste gives the labels without a number; from several on, the count is written
    // into them.
    const auto one = labels(app::thumbnail_menu_entries(false, 0, 1));
    EXPECT_NE(std::find(one.begin(), one.end(), "Coller avant"), one.end());
    EXPECT_NE(std::find(one.begin(), one.end(), "Coller après"), one.end());
    const auto four = labels(app::thumbnail_menu_entries(false, 0, 4));
    EXPECT_NE(std::find(four.begin(), four.end(), "Coller 4 pages avant"), four.end());
    EXPECT_NE(std::find(four.begin(), four.end(), "Coller 4 pages après"), four.end());
}

}  // namespace
