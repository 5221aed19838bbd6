/*
 * Checks the conversion of cubic curves to polylines: a step count is chosen from a curve and a
 * tolerance, then that many points are computed, and the result is measured against a dense
 * sampling of the curve. The measuring code has its own curve formula, so an error in the tested
 * one cannot hide itself.
 */
#include "annotations/bezier_flattening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Flattened curves stay within the tolerance of the curve, end where the curve ends, and use no
// more steps than such a polyline needs.

namespace {

using geometry::Cubic;
using geometry::Point;

// Projects p on the line through a and b and limits t to the segment. For p = 5, 3 and the segment
// from 0, 0 to 4, 0, t is 20 / 16, held to 1, so the distance is measured to the end point. A
// segment of no length uses t = 0, which avoids dividing by zero.
double distance_to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The largest distance from the curve (sampled densely, with its own formula) to the polyline.
double largest_gap(const Cubic& c, const std::vector<Point>& polyline) {
    double gap = 0;
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0, u = 1 - t;
        const Point p{u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
                      u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y};
        double nearest = INFINITY;
        // The polyline does not contain the curve's start, so the first segment has to begin at
        // c[0].
        Point from = c[0];
        for (const Point& to : polyline) {
            nearest = std::min(nearest, distance_to_segment(p, from, to));
            from = to;
        }
        gap = std::max(gap, nearest);
    }
    return gap;
}

// The usual control point distance, as a share of the radius, for drawing a quarter circle with
// one cubic.
constexpr double kKappa = 0.5522847498;

TEST(BezierFlattening, PolylinesStayWithinTheToleranceAndEndOnTheCurve) {
    // The tolerance alone would be met by any very large step count; most_steps is the other
    // limit, which keeps the count economical. A straight line must take a single step.
    const struct Case {
        const char* name;
        Cubic curve;
        double tolerance;
        int most_steps;  // about twice what the tolerance needs
    } cases[] = {
        {"straight", {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}}, 0.1, 1},
        {"quarter circle of 75 pt", {{{75, 0}, {75, 75 * kKappa}, {75 * kKappa, 75}, {0, 75}}}, 0.1, 24},
        {"quarter circle, finer", {{{75, 0}, {75, 75 * kKappa}, {75 * kKappa, 75}, {0, 75}}}, 0.01, 70},
        {"S bend", {{{0, 0}, {100, 200}, {-100, 200}, {0, 0.5}}}, 0.1, 80},
        {"cusp", {{{0, 0}, {100, 100}, {0, 100}, {100, 0}}}, 0.1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = geometry::flattening_steps(c.curve, c.tolerance);
        EXPECT_GE(steps, 1);
        EXPECT_LE(steps, c.most_steps);
        const std::vector<Point> points = geometry::cubic_points(c.curve, steps);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(steps));
        // Exact equality, not nearness: the next piece of a path starts from this same point, and
        // a rounding difference would leave a gap.
        EXPECT_EQ(points.back(), c.curve[3]);
        EXPECT_LE(largest_gap(c.curve, points), c.tolerance);
    }
}

TEST(BezierFlattening, CurvesWithoutAFiniteSizeGetABoundedStepCount) {
    // Squaring lengths near 1e300 overflows to infinity, and NaN spreads through the whole
    // computation. Converting either to an int is undefined in C++, so the count has to be bounded
    // before that.
    const Cubic huge = {{{0, 0}, {1e300, 1e300}, {-1e300, 1e300}, {0, 0}}};
    const Cubic broken = {{{0, 0}, {NAN, 0}, {0, 0}, {1, 1}}};
    for (const Cubic& c : {huge, broken}) {
        const int steps = geometry::flattening_steps(c, 0.1);
        EXPECT_GE(steps, 1);
        EXPECT_LE(steps, 10000);
    }
}

}  // namespace
