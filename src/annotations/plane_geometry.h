#pragma once
// Points, affine maps and convex quadrilaterals of the plane, in double precision: the ground on
// which redaction cuts line art at the edges of its zones.

#include <array>
#include <cmath>

#include "pdf/matrix.h"
#include "pdf/page_elements.h"

namespace geometry {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(double s, Point p) { return {s * p.x, s * p.y}; }
inline double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
inline double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }
// The point at parameter t of the segment a → b; b itself at t = 1.
inline Point lerp(Point a, Point b, double t) { return t >= 1 ? b : a + t * (b - a); }

Point apply(const pdf::Matrix& map, Point p);

// A convex quadrilateral, corners counter-clockwise.
using Quad = std::array<Point, 4>;

// The rectangle mapped by `map` (an invertible affine map), corners counter-clockwise.
Quad map_rectangle(const pdf::Rect& rect, const pdf::Matrix& map);

// True when p lies inside the quadrilateral and not on its edges.
bool strictly_inside(Point p, const Quad& quad);

// True when the axis-aligned box [low, high] and the quadrilateral share more than an edge or a
// corner.
bool box_meets(Point low, Point high, const Quad& quad);

}  // namespace geometry
