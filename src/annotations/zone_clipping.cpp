#include "annotations/zone_clipping.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace geometry {

namespace {

// Distances below this (in the units of the points) count as lying on an edge.
constexpr double kOnEdge = 1e-9;

// The signed distance from the line through edge k of the zone, positive inside.
struct EdgeLine {
    Point origin;
    Point unit_normal;  // towards the inside
    double at(Point p) const { return unit_normal.x * (p.x - origin.x) + unit_normal.y * (p.y - origin.y); }
};

std::array<EdgeLine, 4> edge_lines(const Quad& zone) {
    std::array<EdgeLine, 4> out{};
    for (std::size_t k = 0; k < 4; ++k) {
        const Point along = zone[(k + 1) % 4] - zone[k];
        const double length = std::hypot(along.x, along.y);
        const Point normal = length > 0 ? Point{-along.y / length, along.x / length} : Point{};
        out[k] = {zone[k], normal};
    }
    return out;
}

// The ring's part where side(p) ≥ 0 (Sutherland–Hodgman, one half-plane).
Ring clip_to_half_plane(const Ring& ring, const std::function<double(Point)>& side) {
    Ring out;
    if (ring.empty()) return out;
    Point from = ring.back();
    double from_side = side(from);
    for (const Point& to : ring) {
        const double to_side = side(to);
        if ((from_side < 0) != (to_side < 0)) {
            out.push_back(lerp(from, to, from_side / (from_side - to_side)));
        }
        if (to_side >= 0) out.push_back(to);
        from = to;
        from_side = to_side;
    }
    return out;
}

Ring without_repeats(Ring ring) {
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    return ring;
}

// The ring clipped to each of four convex regions that tile the outside of the zone: region k
// lies inside the lines of edges 0 … k−1 and outside the line of edge k. Each piece has the
// ring's winding numbers in its region and none elsewhere.
std::vector<Ring> tiles_outside(const Ring& ring, const Quad& zone) {
    const std::array<EdgeLine, 4> lines = edge_lines(zone);
    std::vector<Ring> out;
    for (std::size_t k = 0; k < 4; ++k) {
        Ring piece = clip_to_half_plane(ring, [&](Point p) { return -lines[k].at(p); });
        for (std::size_t j = 0; j < k && !piece.empty(); ++j) {
            piece = clip_to_half_plane(piece, [&](Point p) { return lines[j].at(p); });
        }
        piece = without_repeats(std::move(piece));
        if (piece.size() >= 3) out.push_back(std::move(piece));
    }
    return out;
}

struct Bounds {
    Point low, high;
};

Bounds bounds_of(const Ring& ring) {
    Bounds b{ring.front(), ring.front()};
    for (const Point& p : ring) {
        b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y)};
        b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y)};
    }
    return b;
}

// True when no two rings' boxes overlap or touch.
bool apart(const std::vector<Ring>& rings) {
    std::vector<Bounds> boxes;
    for (const Ring& ring : rings) boxes.push_back(bounds_of(ring));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const Bounds &a = boxes[i], &b = boxes[j];
            if (a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y) return false;
        }
    }
    return true;
}

double signed_area(const Ring& ring) {
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) twice += cross(ring[i], ring[(i + 1) % ring.size()]);
    return twice / 2;
}

// Where a point of the zone's boundary lies along it: the index of its edge plus how far along
// that edge, so that counter-clockwise order is increasing order (modulo 4).
double boundary_position(const Quad& zone, Point p) {
    double best_distance = INFINITY, position = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const Point from = zone[k], along = zone[(k + 1) % 4] - from;
        const double length2 = along.x * along.x + along.y * along.y;
        const double t = length2 > 0 ? std::clamp(((p.x - from.x) * along.x + (p.y - from.y) * along.y) / length2, 0.0, 1.0) : 0;
        const double d = distance(p, from + t * along);
        if (d < best_distance) best_distance = d, position = static_cast<double>(k) + t;
    }
    return position;
}

// The zone's corners met going along its boundary from `from` to `to`, counter-clockwise or
// clockwise.
std::vector<Point> corners_between(const Quad& zone, Point from, Point to, bool counter_clockwise) {
    std::vector<Point> out;
    double start = boundary_position(zone, from), end = boundary_position(zone, to);
    if (counter_clockwise) {
        if (end < start) end += 4;
        for (double corner = std::floor(start) + 1; corner < end; ++corner) out.push_back(zone[static_cast<std::size_t>(corner) % 4]);
    } else {
        if (end > start) end -= 4;
        for (double corner = std::ceil(start) - 1; corner > end; --corner) {
            out.push_back(zone[static_cast<std::size_t>(corner + 8) % 4]);
        }
    }
    return out;
}

// The ring with each stretch inside the zone replaced by a way round the zone's boundary, and
// enough turns round that boundary the other way to bring its winding inside the zone back to
// nothing: the ring's area outside the zone, with no edge but the ring's own and the zone's.
std::vector<Ring> walked_around(const Ring& ring, const Quad& zone) {
    const auto outside = std::find_if(ring.begin(), ring.end(), [&](Point p) { return !strictly_inside(p, zone); });
    if (outside == ring.end()) return {};  // a convex zone holds all of a ring whose corners it holds
    const std::size_t first = static_cast<std::size_t>(outside - ring.begin());
    // Against the ring's own turning, as a hole is drawn: a simple ring then seldom winds round the
    // zone at all.
    const bool counter_clockwise = signed_area(ring) < 0;

    Ring walked;
    std::optional<Point> entry;  // where the stretch inside the zone began
    const auto leave_at = [&](Point exit) {
        for (const Point& corner : corners_between(zone, *entry, exit, counter_clockwise)) walked.push_back(corner);
        walked.push_back(exit);
        entry.reset();
    };
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point a = ring[(first + i) % ring.size()], b = ring[(first + i + 1) % ring.size()];
        const std::optional<Span> inside = span_inside(a, b, zone);
        if (entry && (!inside || inside->enter > 0)) leave_at(a);  // left the zone right at a
        if (!entry) walked.push_back(a);
        if (!inside) continue;
        if (!entry) {
            walked.push_back(lerp(a, b, inside->enter));
            entry = walked.back();
        }
        if (inside->leave < 1 || !strictly_inside(b, zone)) leave_at(lerp(a, b, inside->leave));
    }
    if (entry) leave_at(ring[first]);

    std::vector<Ring> out;
    walked = without_repeats(std::move(walked));
    const int winding = walked.size() >= 3 ? winding_number(walked, 0.25 * (zone[0] + zone[1] + zone[2] + zone[3])) : 0;
    if (walked.size() >= 3) out.push_back(std::move(walked));
    const Ring backwards = {zone[3], zone[2], zone[1], zone[0]};
    for (int i = 0; i < std::abs(winding); ++i) out.push_back(winding > 0 ? backwards : Ring(zone.begin(), zone.end()));
    return out;
}

}  // namespace

std::optional<Span> span_inside(Point a, Point b, const Quad& zone) {
    Span span;
    for (const EdgeLine& edge : edge_lines(zone)) {
        const double start = edge.at(a);
        const double change = edge.at(b) - start;
        if (change == 0) {
            if (start <= kOnEdge) return std::nullopt;
            continue;
        }
        const double crossing = -start / change;
        if (change > 0) {
            span.enter = std::max(span.enter, crossing);
        } else {
            span.leave = std::min(span.leave, crossing);
        }
    }
    if (a == b) return span;  // no edge line varies along it: the point is inside every one
    if (!((span.leave - span.enter) * distance(a, b) > kOnEdge)) return std::nullopt;
    return span;
}

int winding_number(const Ring& ring, Point p) {
    int winding = 0;
    if (ring.empty()) return 0;
    Point from = ring.back();
    for (const Point& to : ring) {
        const double side = cross(to - from, p - from);
        if (from.y <= p.y) {
            if (to.y > p.y && side > 0) ++winding;
        } else if (to.y <= p.y && side < 0) {
            --winding;
        }
        from = to;
    }
    return winding;
}

bool ring_meets(const Ring& ring, const Quad& zone) {
    if (ring.empty()) return false;
    Point from = ring.back();
    for (const Point& to : ring) {
        if (span_inside(from, to, zone)) return true;
        from = to;
    }
    const Point centre = 0.25 * (zone[0] + zone[1] + zone[2] + zone[3]);
    return winding_number(ring, centre) != 0;
}

std::vector<Ring> rings_outside(const Ring& ring, const Quad& zone) {
    std::vector<Ring> tiles = tiles_outside(ring, zone);
    if (apart(tiles)) return tiles;
    return walked_around(ring, zone);
}

}  // namespace geometry
