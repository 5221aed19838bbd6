#include "annotations/bezier_flattening.h"

#include <algorithm>
#include <cmath>

// The second derivative of a cubic is 6·((1−t)·(p0 − 2p1 + p2) + t·(p1 − 2p2 + p3)), so its size
// is at most 6·L with L the larger of the two second differences. A chord over a parameter step h
// strays at most h²/8 times that from the curve: 3·L / (4·n²) for n equal steps.

namespace geometry {

namespace {

constexpr int kMaxSteps = 10000;

}  // namespace

int flattening_steps(const Cubic& c, double tolerance) {
    const Point d1 = c[0] - 2 * c[1] + c[2];
    const Point d2 = c[1] - 2 * c[2] + c[3];
    const double bend = std::max(std::hypot(d1.x, d1.y), std::hypot(d2.x, d2.y));
    if (!std::isfinite(bend) || !(tolerance > 0)) return kMaxSteps;
    const double steps = std::ceil(std::sqrt(3 * bend / (4 * tolerance)));
    return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMaxSteps)));
}

Point cubic_at(const Cubic& c, double t) {
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x, b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y};
}

std::vector<Point> cubic_points(const Cubic& c, int steps) {
    steps = std::max(steps, 1);
    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(steps));
    for (int i = 1; i < steps; ++i) out.push_back(cubic_at(c, static_cast<double>(i) / steps));
    out.push_back(c[3]);
    return out;
}

}  // namespace geometry
