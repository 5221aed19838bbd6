/*
 * Cuts vector paths at the edges of convex zones, separately for strokes and for filled areas, and
 * sorts subpaths into independent groups. Both cuts start from pieces_of, which gives segments
 * their starting points and turns curves near a zone into lines. For strokes, runs_of trims each
 * line to parameter spans and chains these into runs that know their distance along the subpath.
 * For areas, the outline becomes a ring of points that passes through the zones one after another.
 * In both, an empty optional means uncut, whereas an empty list means nothing is left.
 */
#include "annotations/path_cutting.h"

#include <algorithm>
#include <iterator>

#include "annotations/bezier_flattening.h"
#include "annotations/zone_clipping.h"

namespace geometry {

namespace {

Cubic cubic_of(Point from, const Segment& curve) { return {from, curve.control1, curve.control2, curve.to}; }

Cubic on_page(const Cubic& curve, const pdf::Matrix& to_page) {
    return {apply(to_page, curve[0]), apply(to_page, curve[1]), apply(to_page, curve[2]), apply(to_page, curve[3])};
}

// The curve's points, flattened finely enough on the page.
std::vector<Point> flattened(const Cubic& curve, const pdf::Matrix& to_page) {
    // The step count comes from the curve as it appears on the page, but the points stay in the
    // path's own space, where the zones are given.
    return cubic_points(curve, flattening_steps(on_page(curve, to_page), kFlatness));
}

// A Bézier curve stays within the box of its control points, so false proves that it enters no
// zone; true may be a false alarm, which costs only a flattening.
bool near_a_zone(const Cubic& curve, const PathZones& zones) {
    Point low = curve[0], high = curve[0];
    for (const Point& p : curve) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return std::any_of(zones.zones.begin(), zones.zones.end(), [&](const Quad& zone) { return box_meets(low, high, zone); });
}

Segment line_to(Point to) { return {Segment::Kind::Line, {}, {}, to}; }

// A segment with the point it starts from.
struct Piece {
    Point from;
    Segment segment;
};

// The subpath's segments with their starting points, the curves near a zone (or, with `all`,
// every curve) replaced by lines, and for a closed subpath the closing line.
std::vector<Piece> pieces_of(const Subpath& subpath, const PathZones& zones, bool all_curves, bool closing) {
    std::vector<Piece> out;
    Point at = subpath.start;
    for (const Segment& segment : subpath.segments) {
        if (segment.kind == Segment::Kind::Curve && (all_curves || near_a_zone(cubic_of(at, segment), zones))) {
            for (const Point& p : flattened(cubic_of(at, segment), zones.to_page)) {
                out.push_back({at, line_to(p)});
                at = p;
            }
        } else {
            out.push_back({at, segment});
            at = segment.to;
        }
    }
    // The comparison is exact: a subpath whose last segment already returns to its start gets no
    // zero-length closing line.
    if (closing && !(at == subpath.start)) out.push_back({at, line_to(subpath.start)});
    return out;
}

// Measured in the path's own units, as the run offsets need; to_page only decides how finely a
// curve is divided.
double length_of(const Piece& piece, const pdf::Matrix& to_page) {
    if (piece.segment.kind == Segment::Kind::Line) return distance(piece.from, piece.segment.to);
    double length = 0;
    Point at = piece.from;
    for (const Point& p : flattened(cubic_of(piece.from, piece.segment), to_page)) {
        length += distance(at, p);
        at = p;
    }
    return length;
}

// The parameter intervals of a -> b that lie outside every zone, in order.
std::vector<Span> spans_outside(Point a, Point b, const std::vector<Quad>& zones) {
    // Each zone trims what the earlier ones left. With zones covering 0.3 to 0.6 and 0.5 to 0.8,
    // the first leaves 0 to 0.3 and 0.6 to 1, the second 0 to 0.3 and 0.8 to 1.
    std::vector<Span> kept = {{0, 1}};
    for (const Quad& zone : zones) {
        const std::optional<Span> inside = span_inside(a, b, zone);
        if (!inside) continue;
        std::vector<Span> rest;
        for (const Span& span : kept) {
            if (inside->enter > span.enter) rest.push_back({span.enter, std::min(span.leave, inside->enter)});
            if (inside->leave < span.leave) rest.push_back({std::max(span.enter, inside->leave), span.leave});
        }
        std::erase_if(rest, [](const Span& s) { return !(s.leave > s.enter); });
        kept = std::move(rest);
    }
    return kept;
}

// The runs of one subpath outside the zones; nothing when no zone cuts it.
std::optional<std::vector<StrokeRun>> runs_of(const Subpath& subpath, const PathZones& zones, StartPoint start) {
    // A lone point has no segment to cut: strictly inside a zone it is dropped, reported as an
    // empty list; otherwise it counts as uncut.
    if (subpath.segments.empty()) {
        const bool inside = std::any_of(zones.zones.begin(), zones.zones.end(),
                                        [&](const Quad& zone) { return strictly_inside(subpath.start, zone); });
        if (inside) return std::vector<StrokeRun>{};
        return std::nullopt;
    }
    const std::vector<Piece> pieces = pieces_of(subpath, zones, false, subpath.closed);
    std::vector<StrokeRun> runs;
    std::optional<StrokeRun> run;
    const auto finish = [&] {
        if (run) runs.push_back(std::move(*run));
        // Moving the run out leaves the optional engaged, so this reset is what lets the next span
        // open a new run.
        run.reset();
    };
    bool cut = false, first_starts_at_start = false, last_ends_at_end = false;
    double along = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const double length = length_of(piece, zones.to_page);
        const bool line = piece.segment.kind == Segment::Kind::Line;
        const std::vector<Span> kept = line ? spans_outside(piece.from, piece.segment.to, zones.zones) : std::vector<Span>{{0, 1}};
        if (kept.size() != 1 || kept[0].enter != 0 || kept[0].leave != 1) cut = true;
        for (const Span& span : kept) {
            if (span.enter > 0) finish();
            if (!run) {
                if (runs.empty() && i == 0 && span.enter == 0) first_starts_at_start = true;
                // After a piece of length 10, a span entering at 0.25 of a piece of length 20
                // starts its run at offset 10 + 0.25 * 20 = 15.
                run = StrokeRun{{lerp(piece.from, piece.segment.to, span.enter), {}, false}, along + span.enter * length};
            }
            run->path.segments.push_back(line ? line_to(lerp(piece.from, piece.segment.to, span.leave)) : piece.segment);
            // Overwritten by each span, so the value left at the end tells whether the final piece
            // survives up to its end point.
            last_ends_at_end = i + 1 == pieces.size() && span.leave == 1;
            if (span.leave < 1) finish();
        }
        if (kept.empty()) last_ends_at_end = false;
        along += length;
    }
    finish();
    if (!cut) return std::nullopt;
    if (subpath.closed && start == StartPoint::Join && runs.size() >= 2 && first_starts_at_start && last_ends_at_end) {
        // The run through the starting point keeps its corner there.
        StrokeRun& last = runs.back();
        // Take the closed square (0,0), (10,0), (10,10), (0,10) cut on its right side between y =
        // 4 and 6: the run from (10,6) to (0,0) goes on to (10,0) and (10,4), keeps its offset 16
        // and moves to the front. With a single run, front and back would be the same element and
        // the pop would discard it.
        last.path.segments.insert(last.path.segments.end(), runs.front().path.segments.begin(),
                                  runs.front().path.segments.end());
        runs.front() = std::move(last);
        runs.pop_back();
    }
    return runs;
}

// The edge from the last point back to the first is implied, which is why area_outside asks
// pieces_of for no closing line.
Ring ring_of(const std::vector<Piece>& pieces, Point start) {
    Ring ring = {start};
    for (const Piece& piece : pieces) ring.push_back(piece.segment.to);
    return ring;
}

Subpath subpath_of(const Ring& ring) {
    Subpath out{ring.front(), {}, true};
    for (std::size_t i = 1; i < ring.size(); ++i) out.segments.push_back(line_to(ring[i]));
    return out;
}

struct Box {
    Point low, high;
    void add(Point p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    bool reaches(const Box& other) const {
        return low.x <= other.high.x && other.low.x <= high.x && low.y <= other.high.y && other.low.y <= high.y;
    }
};

Box box_of(const Subpath& subpath) {
    Box box{subpath.start, subpath.start};
    for (const Segment& segment : subpath.segments) {
        if (segment.kind == Segment::Kind::Curve) {
            box.add(segment.control1);
            box.add(segment.control2);
        }
        box.add(segment.to);
    }
    return box;
}

}  // namespace

// Reaching is passed on: if A and B lie apart but C touches both, all three land in one group.
// Every pair is compared, so the work grows with the square of the subpath count.
std::vector<Path> apart(const Path& path) {
    // Union-find over the subpaths whose boxes reach each other.
    std::vector<Box> boxes;
    std::vector<std::size_t> parent(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        boxes.push_back(box_of(path[i]));
        parent[i] = i;
    }
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (boxes[i].reaches(boxes[j])) parent[root(i)] = root(j);
        }
    }
    std::vector<Path> groups;
    // The value path.size() marks a root without a group yet; a group is numbered when its first
    // subpath comes up, which keeps path order.
    std::vector<std::size_t> group_of_root(path.size(), path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        std::size_t& group = group_of_root[root(i)];
        if (group == path.size()) {
            group = groups.size();
            groups.emplace_back();
        }
        groups[group].push_back(path[i]);
    }
    return groups;
}

std::optional<std::vector<StrokeRun>> stroke_outside(const Path& path, const PathZones& zones, StartPoint start) {
    std::vector<StrokeRun> out;
    bool cut = false;
    for (const Subpath& subpath : path) {
        std::optional<std::vector<StrokeRun>> runs = runs_of(subpath, zones, start);
        if (!runs) {
            // The original subpath goes out, curves included, even when some were flattened to
            // test it.
            out.push_back({subpath, 0});
            continue;
        }
        cut = true;
        std::move(runs->begin(), runs->end(), std::back_inserter(out));
    }
    if (!cut) return std::nullopt;
    return out;
}

std::optional<Path> area_outside(const Path& path, const PathZones& zones) {
    Path out;
    bool cut = false;
    for (const Subpath& subpath : path) {
        // Curves away from the zones stand for their chords here: both lie in the curve's box.
        const Ring outline = ring_of(pieces_of(subpath, zones, false, false), subpath.start);
        const bool meets = std::any_of(zones.zones.begin(), zones.zones.end(),
                                       [&](const Quad& zone) { return ring_meets(outline, zone); });
        if (!meets) {
            out.push_back(subpath);
            continue;
        }
        cut = true;
        // A ring holds points only, so once a zone is met all the subpath's curves are flattened,
        // even those far from it.
        std::vector<Ring> rings = {ring_of(pieces_of(subpath, zones, true, false), subpath.start)};
        // Each zone works on the rings left by the one before, so a ring split by one zone can be
        // split again by the next.
        for (const Quad& zone : zones.zones) {
            std::vector<Ring> next;
            for (Ring& ring : rings) {
                if (!ring_meets(ring, zone)) {
                    next.push_back(std::move(ring));
                    continue;
                }
                for (Ring& piece : rings_outside(ring, zone)) next.push_back(std::move(piece));
            }
            rings = std::move(next);
        }
        for (const Ring& ring : rings) out.push_back(subpath_of(ring));
    }
    if (!cut) return std::nullopt;
    return out;
}

}  // namespace geometry
