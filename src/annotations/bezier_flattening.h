#pragma once
// Cubic Bézier curves turned into polylines that stay within a chosen distance of the curve.

#include <array>
#include <vector>

#include "annotations/plane_geometry.h"

namespace geometry {

// The control points p0 … p3 of a cubic curve.
using Cubic = std::array<Point, 4>;

// How many equal steps of the curve's parameter make a polyline that never strays more than
// `tolerance` from the curve (at least 1; capped for absurdly large curves).
int flattening_steps(const Cubic& curve, double tolerance);

// The curve's points at t = 1/steps, 2/steps, … 1 (the last one is p3 itself).
std::vector<Point> cubic_points(const Cubic& curve, int steps);

// The point at parameter t.
Point cubic_at(const Cubic& curve, double t);

}  // namespace geometry
