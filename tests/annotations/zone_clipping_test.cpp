/*
 * Checks how segments and rings are cut by a convex zone, using an upright square and the same
 * square turned. Segment results are compared with fractions worked out by hand. Ring results are
 * compared, over a grid of sample points, with a winding number computed here by a different
 * method from the module's, so that one mistake cannot hide in both. The last tests look at the
 * number and shape of the pieces and at whether a ring meets the zone.
 */
#include "annotations/zone_clipping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

// Segments and rings cut at the edges of a convex zone: where a segment enters and leaves it, and
// rings whose pieces fill exactly the outside of the zone under either fill rule.

namespace {

using geometry::Point;
using geometry::Quad;
using geometry::Ring;

const Quad kSquare = {{{100, 100}, {200, 100}, {200, 200}, {100, 200}}};
// The square turned 45° about its centre.
const Quad kDiamond = {{{150, 150 - 70.710678}, {150 + 70.710678, 150}, {150, 150 + 70.710678}, {150 - 70.710678, 150}}};

TEST(ZoneClipping, SegmentsEnterAndLeaveAtTheEdges) {
    const struct Case {
        const char* name;
        Quad zone;
        Point a, b;
        // Fractions of the way from a to b. For "across", the segment runs from x = 0 to 300 and
        // the square from 100 to 200, hence 100/300 and 200/300. Touching the boundary without
        // entering the interior counts as nothing.
        std::optional<geometry::Span> want;
    } cases[] = {
        {"across", kSquare, {0, 150}, {300, 150}, geometry::Span{1.0 / 3, 2.0 / 3}},
        {"from inside out", kSquare, {150, 150}, {150, 250}, geometry::Span{0, 0.5}},
        {"wholly inside", kSquare, {120, 120}, {180, 190}, geometry::Span{0, 1}},
        {"beside", kSquare, {0, 50}, {300, 50}, std::nullopt},
        {"along an edge", kSquare, {0, 100}, {300, 100}, std::nullopt},
        {"through a corner only", kSquare, {50, 150}, {150, 250}, std::nullopt},
        {"ends on an edge", kSquare, {0, 150}, {100, 150}, std::nullopt},
        {"a point inside", kSquare, {150, 150}, {150, 150}, geometry::Span{0, 1}},
        {"a point on an edge", kSquare, {100, 150}, {100, 150}, std::nullopt},
        {"diagonal through a turned zone", kDiamond, {0, 150}, {300, 150}, geometry::Span{(150 - 70.710678) / 300, (150 + 70.710678) / 300}},
        {"beside a turned zone's corner", kDiamond, {0, 150 + 71}, {300, 150 + 71}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = geometry::span_inside(c.a, c.b, c.zone);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        // The assertion above has made both sides agree, so from here on c.want holds a value too
        // and may be dereferenced.
        if (!got) continue;
        EXPECT_NEAR(got->enter, c.want->enter, 1e-9);
        EXPECT_NEAR(got->leave, c.want->leave, 1e-9);
    }
}

// Projects p onto the line through a and b, then clamps the fraction to 0..1 so that a point
// beyond an end is measured to that end. A segment of no length has no direction: t stays 0, which
// avoids a division by zero and measures to a.
double distance_to_segment(Point p, Point a, Point b) {
    const Point along = b - a;
    const double length2 = along.x * along.x + along.y * along.y;
    const double t = length2 == 0 ? 0 : std::clamp(((p.x - a.x) * along.x + (p.y - a.y) * along.y) / length2, 0.0, 1.0);
    return geometry::distance(p, a + t * along);
}

// Winding number by summing the angles the ring turns through seen from p: another way to count
// than the module's crossing count.
int turns_around(const Ring& ring, Point p) {
    double angle = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point a = ring[i] - p, b = ring[(i + 1) % ring.size()] - p;
        // Cross and dot product give atan2 the signed angle from a to b, at most half a turn.
        // Around a point off the ring these add up to a whole number of turns, positive for
        // anticlockwise.
        angle += std::atan2(geometry::cross(a, b), a.x * b.x + a.y * b.y);
    }
    // Rounded rather than truncated: a sum a hair under one full turn must still count as 1, not
    // 0.
    return static_cast<int>(std::lround(angle / (2 * std::numbers::pi)));
}

// Corners are evenly spaced from the point right of the centre. The first is not repeated at the
// end, as in the rings written out below; their users close the ring with a modulo.
Ring circle(Point centre, double radius, int corners, bool clockwise = false) {
    Ring ring;
    for (int i = 0; i < corners; ++i) {
        const double a = (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / corners;
        ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return ring;
}

TEST(ZoneClipping, PiecesFillTheOutsideOfTheZoneWithTheSameWinding) {
    const struct Case {
        const char* name;
        Ring ring;
        Quad zone;
    } cases[] = {
        {"rectangle over a corner", {{50, 50}, {150, 50}, {150, 150}, {50, 150}}, kSquare},
        {"rectangle across", {{0, 120}, {300, 120}, {300, 180}, {0, 180}}, kSquare},
        {"rectangle across, clockwise", {{0, 120}, {0, 180}, {300, 180}, {300, 120}}, kSquare},
        {"rectangle from the side", {{150, 120}, {300, 120}, {300, 180}, {150, 180}}, kSquare},
        {"zone inside the ring", {{0, 0}, {300, 0}, {300, 300}, {0, 300}}, kSquare},
        {"ring inside the zone", {{120, 120}, {180, 120}, {150, 180}}, kSquare},
        {"U shape whose arms cross the zone", {{80, 0}, {220, 0}, {220, 250}, {180, 250}, {180, 40}, {120, 40}, {120, 250}, {80, 250}},
         kSquare},
        {"clockwise circle", circle({150, 100}, 80, 64, true), kSquare},
        {"five-pointed star (winding 2 in its middle)",
         {{150, 300}, {238, 29}, {7, 197}, {293, 197}, {62, 29}}, kSquare},
        {"star and a turned zone", {{150, 300}, {238, 29}, {7, 197}, {293, 197}, {62, 29}}, kDiamond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Ring> pieces = geometry::rings_outside(c.ring, c.zone);
        // No edge drawn outside the zone but the ring's own: painting the pieces shows no seam.
        for (const Ring& piece : pieces) {
            for (std::size_t i = 0; i < piece.size(); ++i) {
                // The middle is tested, not the ends: an edge cutting straight across the outside
                // could have both ends on the outlines, and only its middle would give it away.
                const Point middle = 0.5 * (piece[i] + piece[(i + 1) % piece.size()]);
                bool on_ring = false, on_zone = false;
                for (std::size_t j = 0; j < c.ring.size(); ++j) {
                    on_ring = on_ring || distance_to_segment(middle, c.ring[j], c.ring[(j + 1) % c.ring.size()]) < 1e-7;
                }
                for (std::size_t k = 0; k < 4; ++k) {
                    on_zone = on_zone || distance_to_segment(middle, c.zone[k], c.zone[(k + 1) % 4]) < 1e-7;
                }
                EXPECT_TRUE(on_ring || on_zone) << "an edge through " << middle.x << ", " << middle.y;
            }
        }
        // Samples fall on coordinates ending in .5, so none lies on the square's sides or on a
        // ring's upright or level edges at whole numbers, where a winding number has no meaning.
        // They run from -5.5 to 309.5, past the rings on every side.
        for (double x = -5.5; x < 310; x += 3) {
            for (double y = -5.5; y < 310; y += 3) {
                const Point p{x, y};
                int winding = 0;
                // The windings are added with their sign instead of noting whether some piece
                // covers p. The star's middle must keep 2 and a clockwise ring its -1; only then
                // do the nonzero and even-odd rules both paint as before.
                for (const Ring& piece : pieces) winding += turns_around(piece, p);
                const int want = geometry::strictly_inside(p, c.zone) ? 0 : turns_around(c.ring, p);
                ASSERT_EQ(winding, want) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(ZoneClipping, ARuleCutInItsMiddleStaysTwoRectangles) {
    // A strip 3 high, cut by the square between x = 100 and 200. One ring joined by an edge
    // running back and forth along the zone would pass the winding test above, so the number of
    // pieces and of corners is checked here.
    const std::vector<Ring> pieces = geometry::rings_outside({{0, 140}, {300, 140}, {300, 143}, {0, 143}}, kSquare);
    ASSERT_EQ(pieces.size(), 2u);
    for (const Ring& piece : pieces) {
        ASSERT_EQ(piece.size(), 4u);
        // Started at the opposite ends of the strip, so that the first point already replaces them
        // or equals them. The pieces may come in either order.
        double left = 300, right = 0;
        for (const Point& p : piece) left = std::min(left, p.x), right = std::max(right, p.x);
        EXPECT_TRUE((left == 0 && right == 100) || (left == 200 && right == 300)) << left << " … " << right;
    }
}

TEST(ZoneClipping, RingsMeetZonesByTheirEdgesOrTheirArea) {
    const struct Case {
        const char* name;
        Ring ring;
        // True when ring and zone share some of the interior. A ring around the zone has no edge
        // in it and is found by its winding number; a shared edge alone is not enough.
        bool meets;
    } cases[] = {
        {"crossing", {{50, 40}, {170, 40}, {170, 170}}, true},
        {"around", {{0, 0}, {300, 0}, {300, 300}, {0, 300}}, true},
        {"inside", {{120, 120}, {130, 120}, {130, 130}}, true},
        {"beside", {{0, 0}, {90, 0}, {90, 300}}, false},
        {"sharing an edge", {{0, 100}, {100, 100}, {100, 200}, {0, 200}}, false},
        {"around, turning back (winding 0)", {{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 0}, {0, 300}, {300, 300}, {300, 0}}, false},
        {"a point inside", {{150, 150}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry::ring_meets(c.ring, kSquare), c.meets);
        // In "crossing" the slanted edge passes x = 150 at about y = 148.3, so the centre is just
        // outside and the ring meets the square by its edges alone. For the single point both
        // vectors are zero and the angle sum is 0.
        EXPECT_EQ(geometry::winding_number(c.ring, {150, 150}), turns_around(c.ring, {150, 150}));
    }
}

}  // namespace
