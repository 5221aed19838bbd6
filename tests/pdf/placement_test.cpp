/*
 * Checks the arithmetic that fits a box into a page box, and how that page box is derived from the
 * page geometry. kept_inside() is tried with boxes that fit, stick out or are too large, on a page
 * at the origin and on one away from it.
 */
#include "pdf/placement.h"

#include <gtest/gtest.h>

namespace {

void expect_near(const pdf::Rect& got, const pdf::Rect& want) {
    EXPECT_NEAR(got.left, want.left, 0.001);
    EXPECT_NEAR(got.bottom, want.bottom, 0.001);
    EXPECT_NEAR(got.right, want.right, 0.001);
    EXPECT_NEAR(got.top, want.top, 0.001);
}

}  // namespace

TEST(Placement, AnElementIsMovedOntoItsPageAndShrunkOnlyWhenLargerThanIt) {
    const pdf::Rect a4{0, 0, 595, 842};
    const pdf::Rect cropped{100, 50, 400, 350};  // a page box that does not start at 0
    struct Case {
        const char* what;
        pdf::Rect box;
        pdf::Rect page;
        pdf::Rect want;
    };
    // Past the right edge, the box moves by 740 - 595 = 145, so its left side goes from 500 to 355
    // and its size stays. Larger both ways, the smaller ratio wins: 595 / 1190 = 0.5 but 842 /
    // 3368 = 0.25, which gives a width of 297.5 and the full height.
    const Case cases[] = {
        {"inside: unchanged", {10, 20, 110, 70}, a4, {10, 20, 110, 70}},
        {"touching the edges: unchanged", {0, 0, 595, 842}, a4, {0, 0, 595, 842}},
        {"past the right edge", {500, 400, 740, 520}, a4, {355, 400, 595, 520}},
        {"past the left and bottom edges", {-30, -5, 70, 45}, a4, {0, 0, 100, 50}},
        {"past the top", {100, 800, 200, 900}, a4, {100, 742, 200, 842}},
        {"wider than the page: shrunk about its centre, then moved", {-100, 400, 1090, 500}, a4,
         {0, 425, 595, 475}},
        {"larger both ways", {0, 0, 1190, 842 * 4}, a4, {297.5f, 0, 595, 842}},
        {"page box off the origin", {350, 20, 450, 60}, cropped, {300, 50, 400, 90}},
        {"empty box in the page's corner", {0, 0, 0, 0}, cropped, {100, 50, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_near(pdf::kept_inside(c.box, c.page), c.want);
    }
}

TEST(Placement, ThePageBoxIsThePagesOwnBeforeItsRotation) {
    pdf::PageGeometry turned;
    turned.width = 595;
    turned.height = 842;
    turned.display_width = 842;
    turned.display_height = 595;
    turned.rotation = 90;
    turned.origin_x = 10;
    turned.origin_y = 20;
    // Width and height are added to the origin: 10 + 595 = 605 and 20 + 842 = 862. The swapped
    // display sizes would give 852 and 615.
    EXPECT_EQ(pdf::page_box(turned), (pdf::Rect{10, 20, 605, 862}));
}
