#include "view/page_transform.h"

#include <gtest/gtest.h>

namespace {

using app::Handle;
using app::ViewPoint;
using app::ViewRect;

void expect_near(ViewPoint got, ViewPoint want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

void expect_near(const ViewRect& got, const ViewRect& want) {
    EXPECT_NEAR(got.x0, want.x0, 1e-3f);
    EXPECT_NEAR(got.y0, want.y0, 1e-3f);
    EXPECT_NEAR(got.x1, want.x1, 1e-3f);
    EXPECT_NEAR(got.y1, want.y1, 1e-3f);
}

// A 200 × 100 page (own size) whose box starts at (10, 20), at zoom 2, placed at (1000, 500).
pdf::PageGeometry geometry(std::uint32_t rotation) {
    pdf::PageGeometry g;
    g.width = 200;
    g.height = 100;
    const bool sideways = rotation == 90 || rotation == 270;
    g.display_width = sideways ? 100 : 200;
    g.display_height = sideways ? 200 : 100;
    g.rotation = rotation;
    g.origin_x = 10;
    g.origin_y = 20;
    return g;
}

TEST(PageTransform, MapsEachRotationAndBack) {
    struct Case {
        std::uint32_t rotation;
        ViewPoint lower_left_of_box;  // where the box's corner (10, 20) lands
        ViewPoint point;              // where (40, 30) lands: u = 30, v = 10
    };
    const Case cases[] = {
        {0, {1000, 700}, {1060, 680}},    // (u, h − v)
        {90, {1000, 500}, {1020, 560}},   // (v, u)
        {180, {1400, 500}, {1340, 520}},  // (w − u, v)
        {270, {1200, 900}, {1180, 840}},  // (h − v, w − u)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const app::PageTransform t(geometry(c.rotation), {1000, 500}, 2.0f);
        expect_near(t.to_screen(10, 20), c.lower_left_of_box);
        expect_near(t.to_screen(40, 30), c.point);
        expect_near(t.to_page(c.point), {40, 30});
        expect_near(t.to_page(t.to_screen(123.5f, 87.25f)), {123.5f, 87.25f});
    }
    // A rectangle maps to the smallest screen rectangle holding both corners.
    const app::PageTransform upright(geometry(0), {1000, 500}, 2.0f);
    expect_near(upright.to_screen(pdf::Rect{40, 30, 60, 50}), {1060, 640, 1100, 680});
}

TEST(Handles, FirstHandleWithinReachInOrder) {
    const ViewRect r{100, 100, 300, 200};
    EXPECT_EQ(app::handle_at(r, {100, 100}), (Handle{-1, -1}));
    EXPECT_EQ(app::handle_at(r, {205, 96}), (Handle{0, -1}));
    EXPECT_EQ(app::handle_at(r, {300, 150}), (Handle{1, 0}));
    EXPECT_EQ(app::handle_at(r, {304, 205}), (Handle{1, 1}));
    EXPECT_FALSE(app::handle_at(r, {200, 150}));
    EXPECT_FALSE(app::handle_at(r, {100, 108}));  // 8 points away: out of reach
    // On a frame smaller than 14 points two handles are in reach: the first in order wins.
    EXPECT_EQ(app::handle_at({0, 0, 10, 10}, {4, 1}), (Handle{-1, -1}));
}

TEST(Handles, ResizeByHandle) {
    struct Case {
        const char* name;
        ViewRect rect;
        Handle handle;
        ViewPoint delta;
        bool keep;
        ViewRect want;
    };
    const Case cases[] = {
        {"left edge dragged past the right keeps 8 points", {0, 0, 100, 50}, {-1, 0}, {500, 0}, false, {92, 0, 100, 50}},
        {"bottom-right free", {0, 0, 100, 50}, {1, 1}, {20, 30}, false, {0, 0, 120, 80}},
        {"top edge free", {0, 0, 100, 50}, {0, -1}, {7, -10}, false, {0, -10, 100, 50}},
        {"right-middle in proportion, centred vertically", {0, 0, 200, 100}, {1, 0}, {100, 0}, true, {0, -25, 300, 125}},
        {"corner in proportion follows the larger change", {0, 0, 200, 100}, {1, 1}, {20, 100}, true, {0, 0, 400, 200}},
        {"top-left corner keeps the bottom-right", {0, 0, 200, 100}, {-1, -1}, {-200, 0}, true, {-200, -100, 200, 100}},
        {"bottom-middle in proportion centred horizontally", {0, 0, 200, 100}, {0, 1}, {0, 50}, true, {-50, 0, 250, 150}},
        {"no side below 8 in proportion", {0, 0, 200, 100}, {1, 0}, {-199, 0}, true, {0, 46, 16, 54}},
        {"a flat rectangle resizes freely", {0, 0, 200, 0.5f}, {1, 0}, {100, 0}, true, {0, 0, 300, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_near(app::resize_by_handle(c.rect, c.handle, c.delta, c.keep), c.want);
    }
}

TEST(Handles, RotationHandleAboveOrBelow) {
    // A frame well inside the page: 26 points above its top edge.
    expect_near(app::rotation_handle_centre({100, 300, 200, 400}, 100), {150, 274});
    // A selection 10 points below the page top (its frame 8 points below): below the bottom edge.
    expect_near(app::rotation_handle_centre({100, 108, 200, 400}, 100), {150, 426});
}

TEST(Angles, GestureAngleSnapsAndFolds) {
    const ViewPoint centre{0, 0};
    EXPECT_FLOAT_EQ(app::pointer_angle(centre, {0, -10}), 90.0f);  // up on screen
    struct Case {
        float start_rotation;
        float start_pointer_angle;
        ViewPoint pointer;
        bool snap;
        float want;
    };
    const Case cases[] = {
        {0, 0, {0, -10}, false, 90},
        {170, 0, {0, -10}, false, -100},    // 260 folds to −100
        {10, 0, {10, 0.01f}, false, 9.94270f},
        {0, 0, {10, -4}, true, 15},         // 21.8° snaps to 15
        {22.5f, 0, {10, 0}, true, 30},      // halves round away from zero
        {-22.5f, 0, {10, 0}, true, -30},
        {0.02f, 0, {10, 0}, false, 0},      // below 0.05 reads 0
        {-180, 0, {10, 0}, false, 180},     // −180 is shown as 180
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_rotation << " " << c.pointer.x << "," << c.pointer.y);
        EXPECT_NEAR(app::gesture_angle(c.start_rotation, c.start_pointer_angle, centre, c.pointer, c.snap), c.want, 1e-3f);
    }
}

TEST(Angles, TurnAboutIsCounterClockwiseOnScreen) {
    expect_near(app::turn_about({10, 0}, {0, 0}, 90), {0, -10});
    expect_near(app::turn_about({5, 5}, {5, 5}, 33), {5, 5});
}

}  // namespace
