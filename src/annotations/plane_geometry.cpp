/*
 * Maps points and rectangles through affine matrices and tests a point or a box against a convex
 * quadrilateral. Both tests rely on a signed distance to each edge, positive on its left, so they
 * need the counter-clockwise corners that map_rectangle restores after a mirroring.
 */
#include "annotations/plane_geometry.h"

#include <algorithm>

namespace geometry {

namespace {

// Signed distance of p from the line through the quadrilateral's edge `k`, positive inside.
double inside_distance(const Quad& quad, std::size_t k, Point p) {
    const Point from = quad[k], to = quad[(k + 1) % 4];
    const double length = distance(from, to);
    // A collapsed edge has no direction; the zero makes a quadrilateral with such an edge contain
    // no point and meet no box.
    if (length == 0) return 0;
    return cross(to - from, p - from) / length;
}

}  // namespace

Point apply(const pdf::Matrix& m, Point p) { return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f}; }

// Swapping corners 1 and 3 reverses the winding and leaves corner 0 in place.
Quad map_rectangle(const pdf::Rect& rect, const pdf::Matrix& map) {
    Quad quad = {apply(map, {rect.left, rect.bottom}), apply(map, {rect.right, rect.bottom}),
                 apply(map, {rect.right, rect.top}), apply(map, {rect.left, rect.top})};
    // A mirroring map turns the corners clockwise.
    if (map.a * map.d - map.b * map.c < 0) std::swap(quad[1], quad[3]);
    return quad;
}

bool strictly_inside(Point p, const Quad& quad) {
    for (std::size_t k = 0; k < 4; ++k) {
        if (!(inside_distance(quad, k, p) > 0)) return false;
    }
    return true;
}

bool box_meets(Point low, Point high, const Quad& quad) {
    // Separating axes: the box's two and the quadrilateral's four edge normals.
    double qx0 = quad[0].x, qx1 = quad[0].x, qy0 = quad[0].y, qy1 = quad[0].y;
    for (const Point& q : quad) {
        qx0 = std::min(qx0, q.x), qx1 = std::max(qx1, q.x);
        qy0 = std::min(qy0, q.y), qy1 = std::max(qy1, q.y);
    }
    // The comparisons are strict, so a box that only touches the quadrilateral's bounds does not
    // meet it.
    if (!(low.x < qx1 && high.x > qx0 && low.y < qy1 && high.y > qy0)) return false;
    const Point corners[4] = {low, {high.x, low.y}, high, {low.x, high.y}};
    for (std::size_t k = 0; k < 4; ++k) {
        const bool all_outside = std::all_of(std::begin(corners), std::end(corners),
                                             [&](Point c) { return inside_distance(quad, k, c) <= 0; });
        if (all_outside) return false;
    }
    return true;
}

}  // namespace geometry
