/*
 * Computes on the variant that holds a shape's geometry: arrow barbs, the enclosing rectangle,
 * moving, mapping between boxes and the check for non-finite values. Rectangles and ellipses are
 * handled through their box, lines and ink point by point. bounds relies on arrow_barbs, so the
 * barbs count towards a line's rectangle. translate and scale_to_rect change their own copy of the
 * geometry and return it, and no state is kept between calls.
 */
#include "annotations/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The geometry of the program's shapes: their annotation rectangle, moving them and mapping them
// from one box onto another.

namespace shapes {

namespace {

constexpr float kLongBarb = 12.0f;
constexpr float kShortBarb = 6.0f;
constexpr float kShortArrow = 40.0f;  // arrows shorter than this get the short barbs
constexpr float kBarbAngle = 0.5f;    // radians either side of the shaft
constexpr float kMinScaledSide = 0.01f;

bool finite(const pdf::Rect& r) {
    return std::isfinite(r.left) && std::isfinite(r.bottom) && std::isfinite(r.right) && std::isfinite(r.top);
}
bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Merges several lambdas into one visitor, so that std::visit picks the lambda by alternative; an
// alternative that no lambda accepts fails to compile.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace

std::pair<Point, Point> arrow_barbs(const Line& line) {
    const float dx = line.to.x - line.from.x;
    const float dy = line.to.y - line.from.y;
    const float length = std::hypot(dx, dy) < kShortArrow ? kShortBarb : kLongBarb;
    const float theta = std::atan2(dy, dx);
    // Steps back from the tip along the shaft direction turned by ±0.5 rad. For (0, 0) → (100, 0)
    // the length is 12 and the barbs end near (89.5, −5.8) and (89.5, 5.8). When both ends
    // coincide atan2 gives 0, so the barbs lie as if the arrow pointed right.
    return {Point{line.to.x - std::cos(theta + kBarbAngle) * length, line.to.y - std::sin(theta + kBarbAngle) * length},
            Point{line.to.x - std::cos(theta - kBarbAngle) * length, line.to.y - std::sin(theta - kBarbAngle) * length}};
}

pdf::Rect bounds(const ShapeGeometry& geometry, float width) {
    // Boxes come back as they are, with no allowance for the width, because their stroke is drawn
    // inside the box.
    if (auto* r = std::get_if<Rectangle>(&geometry)) return r->box;
    if (auto* e = std::get_if<Ellipse>(&geometry)) return e->box;

    constexpr float kInf = std::numeric_limits<float>::infinity();
    float min_x = kInf, min_y = kInf, max_x = -kInf, max_y = -kInf;
    // std::fmin and std::fmax ignore a NaN operand.
    const auto take = [&](Point p) {
        min_x = std::fmin(min_x, p.x);
        max_x = std::fmax(max_x, p.x);
        min_y = std::fmin(min_y, p.y);
        max_y = std::fmax(max_y, p.y);
    };
    if (auto* line = std::get_if<Line>(&geometry)) {
        take(line->from);
        take(line->to);
        if (line->arrow) {
            auto [first, second] = arrow_barbs(*line);
            take(first);
            take(second);
        }
    } else {
        for (const Stroke& stroke : std::get<Ink>(geometry).strokes) {
            for (Point p : stroke) take(p);
        }
    }
    // Half the stroke lies outside the points, and one unit of margin is added: width 4 pads by 3
    // on each side. Code that strips this margin again must use the same formula. Ink without
    // points keeps the infinite starting values and yields an infinite rectangle, not an empty
    // one.
    const float e = width * 0.5f + 1.0f;
    const float x0 = min_x - e, x1 = max_x + e, y0 = min_y - e, y1 = max_y + e;
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

ShapeGeometry translate(ShapeGeometry geometry, float dx, float dy) {
    const auto move_box = [&](pdf::Rect& box) {
        box = {box.left + dx, box.bottom + dy, box.right + dx, box.top + dy};
    };
    const auto move = [&](Point& p) {
        p.x += dx;
        p.y += dy;
    };
    std::visit(Overloaded{[&](Rectangle& r) { move_box(r.box); }, [&](Ellipse& e) { move_box(e.box); },
                          [&](Line& l) {
                              move(l.from);
                              move(l.to);
                          },
                          [&](Ink& ink) {
                              for (Stroke& stroke : ink.strokes) {
                                  for (Point& p : stroke) move(p);
                              }
                          }},
               geometry);
    return geometry;
}

ShapeGeometry scale_to_rect(ShapeGeometry geometry, const pdf::Rect& from, const pdf::Rect& to) {
    const float old_width = std::max(from.right - from.left, 0.0f);
    const float old_height = std::max(from.top - from.bottom, 0.0f);
    // A side of almost no length has no usable ratio. Factor 1 avoids dividing by nearly zero and
    // merely shifts the points along that axis.
    const float sx = old_width > kMinScaledSide ? std::max(to.right - to.left, 0.0f) / old_width : 1.0f;
    const float sy = old_height > kMinScaledSide ? std::max(to.top - to.bottom, 0.0f) / old_height : 1.0f;
    const auto map = [&](Point& p) {
        // With from.left 10, to.left 50 and sx 2, x = 15 maps to 5 · 2 + 50 = 60.
        p.x = (p.x - from.left) * sx + to.left;
        p.y = (p.y - from.bottom) * sy + to.bottom;
    };
    std::visit(Overloaded{[&](Rectangle& r) { r.box = to; }, [&](Ellipse& e) { e.box = to; },
                          [&](Line& l) {
                              map(l.from);
                              map(l.to);
                          },
                          [&](Ink& ink) {
                              for (Stroke& stroke : ink.strokes) {
                                  for (Point& p : stroke) map(p);
                              }
                          }},
               geometry);
    return geometry;
}

Stroke numbers_to_points(const std::vector<float>& numbers) {
    Stroke points;
    points.reserve(numbers.size() / 2);
    // Takes the numbers in pairs and drops an odd last one: five numbers give two points.
    // Comparing i + 1 with the size, rather than i with size − 1, keeps an empty list from
    // wrapping around.
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1]});
    return points;
}

bool is_finite(const ShapeGeometry& geometry) {
    return std::visit(Overloaded{[](const Rectangle& r) { return finite(r.box); },
                                 [](const Ellipse& e) { return finite(e.box); },
                                 [](const Line& l) { return finite(l.from) && finite(l.to); },
                                 [](const Ink& ink) {
                                     // all_of is true for an empty range, so ink without strokes
                                     // or points counts as finite.
                                     return std::all_of(ink.strokes.begin(), ink.strokes.end(), [](const Stroke& s) {
                                         return std::all_of(s.begin(), s.end(), [](Point p) { return finite(p); });
                                     });
                                 }},
                      geometry);
}

}  // namespace shapes
