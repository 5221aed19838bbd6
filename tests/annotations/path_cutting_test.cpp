#include "annotations/path_cutting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "annotations/zone_clipping.h"

// Paths cut at zones: the runs of a stroke outside them (with the corner at a closed subpath's
// start, and the length along the subpath that keeps dashes in step), and the area outside them.

namespace geometry {

void PrintTo(const StrokeRun& run, std::ostream* out) {
    *out << "from " << run.offset << ": (" << run.path.start.x << ", " << run.path.start.y << ")";
    for (const Segment& s : run.path.segments) *out << (s.kind == Segment::Kind::Curve ? " c " : " l ") << s.to.x << ", " << s.to.y;
    if (run.path.closed) *out << " h";
}

}  // namespace geometry

namespace {

using geometry::Path;
using geometry::PathZones;
using geometry::Point;
using geometry::Segment;
using geometry::StrokeRun;
using geometry::Subpath;

constexpr pdf::Matrix kIdentity;
const geometry::Quad kZone = {{{100, 100}, {200, 100}, {200, 200}, {100, 200}}};
const PathZones kZones = {{kZone}, kIdentity};

Segment line(double x, double y) { return {Segment::Kind::Line, {}, {}, {x, y}}; }
Segment curve(Point c1, Point c2, Point to) { return {Segment::Kind::Curve, c1, c2, to}; }

Subpath polyline(std::vector<Point> points, bool closed = false) {
    Subpath out{points.front(), {}, closed};
    for (std::size_t i = 1; i < points.size(); ++i) out.segments.push_back(line(points[i].x, points[i].y));
    return out;
}

TEST(PathCutting, StraightStrokesAreCutExactlyAtTheEdges) {
    const struct Case {
        const char* name;
        Path path;
        geometry::StartPoint start;
        std::vector<StrokeRun> want;
    } cases[] = {
        {"a line across", {polyline({{0, 150}, {300, 150}})}, geometry::StartPoint::Join,
         {{polyline({{0, 150}, {100, 150}}), 0}, {polyline({{200, 150}, {300, 150}}), 200}}},
        {"a polyline whose middle corner is inside", {polyline({{50, 150}, {150, 150}, {150, 250}})}, geometry::StartPoint::Join,
         {{polyline({{50, 150}, {100, 150}}), 0}, {polyline({{150, 200}, {150, 250}}), 150}}},
        // The closed square (150, 50)…(250, 150) starts at its lower-left corner: the run that
        // goes round past that corner keeps it as a corner.
        {"a closed square over the zone's corner, joined at its start",
         {polyline({{150, 50}, {250, 50}, {250, 150}, {150, 150}}, true)}, geometry::StartPoint::Join,
         {{polyline({{150, 100}, {150, 50}, {250, 50}, {250, 150}, {200, 150}}), 350}}},
        {"the same, broken at its start for a dash pattern",
         {polyline({{150, 50}, {250, 50}, {250, 150}, {150, 150}}, true)}, geometry::StartPoint::Break,
         {{polyline({{150, 50}, {250, 50}, {250, 150}, {200, 150}}), 0}, {polyline({{150, 100}, {150, 50}}), 350}}},
        {"wholly inside", {polyline({{120, 120}, {180, 180}})}, geometry::StartPoint::Join, {}},
        {"a lone point inside", {Subpath{{150, 150}, {}, false}}, geometry::StartPoint::Join, {}},
        {"a subpath clear of the zone stays whole beside a cut one",
         {polyline({{0, 0}, {50, 0}}, true), polyline({{150, 0}, {150, 300}})}, geometry::StartPoint::Join,
         {{polyline({{0, 0}, {50, 0}}, true), 0}, {polyline({{150, 0}, {150, 100}}), 0}, {polyline({{150, 200}, {150, 300}}), 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = geometry::stroke_outside(c.path, kZones, c.start);
        ASSERT_TRUE(runs);
        EXPECT_EQ(*runs, c.want);
    }
}

TEST(PathCutting, StrokesClearOfTheZonesAreLeftAlone) {
    const Path paths[] = {
        {polyline({{0, 50}, {300, 50}})},
        {polyline({{100, 0}, {100, 300}})},                                 // along the zone's edge
        {polyline({{0, 0}, {300, 0}, {300, 300}, {0, 300}}, true)},       // around it
        {{{90, 90}, {curve({90, 150}, {90, 150}, {90, 210})}, false}},      // a curve beside it
    };
    for (const Path& path : paths) {
        EXPECT_FALSE(geometry::stroke_outside(path, kZones, geometry::StartPoint::Join));
    }
}

// A circle of four Bézier arcs around (150, 150) of radius 80, crossing the zone's edges.
Subpath bezier_circle(double radius) {
    const double k = 0.5522847498 * radius, cx = 150, cy = 150;
    return {{cx + radius, cy},
            {curve({cx + radius, cy + k}, {cx + k, cy + radius}, {cx, cy + radius}),
             curve({cx - k, cy + radius}, {cx - radius, cy + k}, {cx - radius, cy}),
             curve({cx - radius, cy - k}, {cx - k, cy - radius}, {cx, cy - radius}),
             curve({cx + k, cy - radius}, {cx + radius, cy - k}, {cx + radius, cy})},
            true};
}

TEST(PathCutting, CurvesThroughAZoneAreFlattenedOnThePageThenCut) {
    // The path's space is scaled by 2 onto the page: the tolerance holds on the page.
    const PathZones zones = {{{{{50, 50}, {100, 50}, {100, 100}, {50, 100}}}}, {2, 0, 0, 2, 0, 0}};
    const Subpath circle = {{75 + 30, 75},
                            {curve({105, 75 + 16.568542}, {75 + 16.568542, 105}, {75, 105}),
                             curve({75 - 16.568542, 105}, {45, 75 + 16.568542}, {45, 75}),
                             curve({45, 75 - 16.568542}, {75 - 16.568542, 45}, {75, 45}),
                             curve({75 + 16.568542, 45}, {105, 75 - 16.568542}, {105, 75})},
                            true};
    const auto runs = geometry::stroke_outside({circle}, zones, geometry::StartPoint::Join);
    ASSERT_TRUE(runs);
    ASSERT_FALSE(runs->empty());
    double outside = 0;
    for (const StrokeRun& run : *runs) {
        Point at = run.path.start;
        for (const Segment& s : run.path.segments) {
            ASSERT_EQ(s.kind, Segment::Kind::Line);
            // Every point lies on the circle within 0.1 pt of the page (0.05 here, with the
            // Bézier circle's own 0.01) and none
            // inside the zone.
            EXPECT_NEAR(std::hypot(s.to.x - 75, s.to.y - 75), 30, 0.06);
            EXPECT_FALSE(geometry::strictly_inside(s.to, zones.zones[0]));
            EXPECT_FALSE(geometry::strictly_inside(0.5 * (at + s.to), zones.zones[0]));
            outside += geometry::distance(at, s.to);
            at = s.to;
        }
    }
    // The zone's corners lie outside the circle and the middles of its edges inside: four arcs
    // stay, each where the circle is more than 25 from the centre across one edge.
    const double arc = 4 * 2 * std::acos(25.0 / 30) * 30;
    // Each of the eight ends is cut on a chord, which meets the edge up to about twice the
    // flattening's sag away from where the circle does.
    EXPECT_NEAR(outside, arc, 8 * 2 * 0.05);
}

// The area under the nonzero rule at p of a path, counted by angles.
int winding(const Path& path, Point p) {
    int total = 0;
    for (const Subpath& s : path) {
        geometry::Ring ring = {s.start};
        for (const Segment& seg : s.segments) ring.push_back(seg.to);
        total += geometry::winding_number(ring, p);
    }
    return total;
}

TEST(PathCutting, AreasKeepWhatLiesOutsideAndCurvesAwayFromTheZone) {
    // A square crossing the zone's corner, a ring with a hole (clockwise inside) around the zone,
    // and a curved blob far away that must stay a curve.
    const Subpath blob = {{250, 250}, {curve({300, 250}, {300, 300}, {250, 300})}, true};
    const Path path = {polyline({{50, 50}, {150, 50}, {150, 150}, {50, 150}}, true),
                       polyline({{0, 0}, {300, 0}, {300, 300}, {0, 300}}, true),
                       polyline({{10, 10}, {10, 290}, {290, 290}, {290, 10}}, true), blob};
    const auto area = geometry::area_outside(path, kZones);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->back(), blob);
    for (double x = 2.5; x < 300; x += 5) {
        for (double y = 2.5; y < 300; y += 5) {
            const Point p{x, y};
            const bool in_zone = geometry::strictly_inside(p, kZone);
            if (x > 240 && y > 240) continue;  // the blob, compared whole above
            ASSERT_EQ(winding(*area, p), in_zone ? 0 : winding(path, p)) << x << ", " << y;
        }
    }
    EXPECT_FALSE(geometry::area_outside({polyline({{0, 0}, {90, 0}, {90, 300}}), blob}, kZones));
}

}  // namespace

namespace {

TEST(PathCutting, AreasApartArePaintedApart) {
    const Subpath left = polyline({{0, 0}, {100, 0}, {100, 3}, {0, 3}}, true);
    const Subpath right = polyline({{200, 0}, {300, 0}, {300, 3}, {200, 3}}, true);
    const Subpath below = polyline({{100, -50}, {300, -50}, {300, 0}, {100, 0}}, true);  // touches left's corner
    const Subpath hole = polyline({{220, 1}, {220, 2}, {280, 2}, {280, 1}}, true);
    const Subpath arc = {{150, 10}, {curve({150, 60}, {250, 60}, {250, 10})}, false};  // its controls reach y = 60
    const Subpath over_arc = polyline({{190, 40}, {210, 40}, {210, 50}}, true);
    const struct Case {
        const char* name;
        Path path;
        std::vector<Path> want;
    } cases[] = {
        {"a rule cut in its middle", {left, right}, {{left}, {right}}},
        {"an L in two rectangles", {left, below}, {{left, below}}},
        {"a hole stays with its outline", {right, left, hole}, {{right, hole}, {left}}},
        {"a curve's box is its control points'", {arc, over_arc, left}, {{arc, over_arc}, {left}}},
        {"joined through a third", {left, right, below}, {{left, right, below}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry::apart(c.path), c.want);
    }
}

}  // namespace
