#pragma once
// Segments and polygons cut at the edges of a convex zone: what lies inside the zone is found,
// what lies outside it is kept.

#include <optional>
#include <vector>

#include "annotations/plane_geometry.h"

namespace geometry {

// A polygon, its last point joined back to its first.
using Ring = std::vector<Point>;

// The part of the segment a → b inside the zone, as parameters enter < leave in [0, 1] along
// it; nothing when the segment misses the zone's inside (running along an edge or touching a
// corner misses it). A segment of length zero is inside when its point is.
struct Span {
    double enter = 0;
    double leave = 1;
};
std::optional<Span> span_inside(Point a, Point b, const Quad& zone);

// How many times the ring turns around p (counter-clockwise positive).
int winding_number(const Ring& ring, Point p);

// True when an edge of the ring crosses the zone's inside or the ring winds around the zone, that
// is when the ring's edges or area reach into the zone.
bool ring_meets(const Ring& ring, const Quad& zone);

// Rings that cover the area of `ring` outside the zone with the same winding numbers, and
// nothing inside it: under either fill rule, the pieces of every ring of a path fill what the path
// filled outside the zone. Pieces without area of their own are left out. No piece draws an edge
// outside the zone that the ring did not draw, so painting them shows no seam there: either the
// ring clipped to convex regions tiling the outside of the zone, when those pieces lie apart (a
// rule cut in its middle stays two rectangles), or the ring walked round the zone's boundary
// where it entered the zone.
std::vector<Ring> rings_outside(const Ring& ring, const Quad& zone);

}  // namespace geometry
