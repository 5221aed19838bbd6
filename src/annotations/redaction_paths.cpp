#include "annotations/redaction_paths.h"

#include <algorithm>
#include <array>

#include "pdf/content_operators.h"

namespace pdf {

namespace {

using geometry::Point;
using geometry::Segment;
using geometry::Subpath;

std::optional<Point> point_at(const ContentOperation& operation, std::size_t index) {
    if (index + 1 >= operation.operands.size()) return std::nullopt;
    auto x = operation.operands[index].number();
    auto y = operation.operands[index + 1].number();
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

// The point the next segment starts from: after a closing h, the start of the closed subpath,
// which also begins a new subpath.
Subpath& current_subpath(geometry::Path& path) {
    if (path.back().closed) path.push_back({path.back().start, {}, false});
    return path.back();
}

Point current_point(const Subpath& subpath) {
    return subpath.segments.empty() ? subpath.start : subpath.segments.back().to;
}

// True when the path's box on the page, control points included, overlaps no zone: nothing of it
// can reach into one.
bool lies_clear(const geometry::Path& path, const Matrix& ctm, const std::vector<Rect>& zones) {
    bool empty = true;
    Point low, high;
    const auto add = [&](Point local) {
        const Point p = geometry::apply(ctm, local);
        if (empty) {
            low = high = p;
            empty = false;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    };
    for (const Subpath& subpath : path) {
        add(subpath.start);
        for (const Segment& segment : subpath.segments) {
            if (segment.kind == Segment::Kind::Curve) {
                add(segment.control1);
                add(segment.control2);
            }
            add(segment.to);
        }
    }
    if (empty) return true;
    return std::none_of(zones.begin(), zones.end(), [&](const Rect& zone) {
        return low.x < zone.right && high.x > zone.left && low.y < zone.top && high.y > zone.bottom;
    });
}

Operand number(double value) { return Operand(value); }

// The closed subpath as (x, y, width, height) when it is a rectangle with sides along the axes,
// starting along its side from (x, y) to (x + width, y), as "re" draws it.
std::optional<std::array<double, 4>> as_rectangle(const Subpath& subpath) {
    std::vector<Point> corners = {subpath.start};
    for (const Segment& segment : subpath.segments) {
        if (segment.kind != Segment::Kind::Line) return std::nullopt;
        corners.push_back(segment.to);
    }
    if (corners.size() == 5 && corners[4] == corners[0]) corners.pop_back();
    if (!subpath.closed || corners.size() != 4) return std::nullopt;
    // "re" starts with a horizontal side: begin one corner later when the first side is upright.
    if (corners[0].y != corners[1].y) std::rotate(corners.begin(), corners.begin() + 1, corners.end());
    const Point a = corners[0], b = corners[1], c = corners[2], d = corners[3];
    if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x) return std::nullopt;
    return std::array<double, 4>{a.x, a.y, b.x - a.x, c.y - b.y};
}

void append_subpath(const Subpath& subpath, std::vector<ContentOperation>& out) {
    // Readers draw a lone rectangle given by "re" sharper than the same outline given point by
    // point (whole pixels, at least one wide): a cut rule or box stays as crisp as it was.
    if (const auto rect = as_rectangle(subpath)) {
        out.push_back(operation("re", {number((*rect)[0]), number((*rect)[1]), number((*rect)[2]), number((*rect)[3])}));
        return;
    }
    out.push_back(operation("m", {number(subpath.start.x), number(subpath.start.y)}));
    for (const Segment& segment : subpath.segments) {
        if (segment.kind == Segment::Kind::Curve) {
            out.push_back(operation("c", {number(segment.control1.x), number(segment.control1.y), number(segment.control2.x),
                                          number(segment.control2.y), number(segment.to.x), number(segment.to.y)}));
        } else {
            out.push_back(operation("l", {number(segment.to.x), number(segment.to.y)}));
        }
    }
    if (subpath.closed) out.push_back(operation("h"));
}

void append_path(const geometry::Path& path, std::vector<ContentOperation>& out) {
    for (const Subpath& subpath : path) append_subpath(subpath, out);
}

// The stroke runs, each dashed run restarted as far into the pattern as it lies along its subpath.
void append_stroke(const std::vector<geometry::StrokeRun>& runs, const DashPattern& dash, std::vector<ContentOperation>& out) {
    bool any_in_step = false;
    for (const geometry::StrokeRun& run : runs) {
        if (dash.solid() || run.offset == 0) {
            append_subpath(run.path, out);
            any_in_step = true;
        }
    }
    if (any_in_step) out.push_back(operation("S"));
    if (dash.solid()) return;
    for (const geometry::StrokeRun& run : runs) {
        if (run.offset == 0) continue;
        out.push_back(operation("q"));
        out.push_back(operation("d", {dash.array, number(dash.phase + run.offset)}));
        append_subpath(run.path, out);
        out.push_back(operation("S"));
        out.push_back(operation("Q"));
    }
}

}  // namespace

void PendingPath::add(ContentOperation operation) {
    const std::string& op = operation.op;
    if (op == "h") {
        if (!path.empty()) path.back().closed = true;
    } else if (op == "m") {
        if (auto p = point_at(operation, 0)) path.push_back({*p, {}, false});
    } else if (op == "re") {
        const auto corner = point_at(operation, 0), size = point_at(operation, 2);
        if (corner && size) {
            const Point c = *corner, s = *size;
            path.push_back({c, {{Segment::Kind::Line, {}, {}, {c.x + s.x, c.y}}, {Segment::Kind::Line, {}, {}, {c.x + s.x, c.y + s.y}},
                                {Segment::Kind::Line, {}, {}, {c.x, c.y + s.y}}},
                            true});
        }
    } else {
        // l, c, v, y: their last two operands are where the segment ends.
        const std::size_t points = op == "l" ? 1 : (op == "c" ? 3 : 2);
        std::array<Point, 3> given{};
        bool readable = operation.operands.size() >= 2 * points;
        for (std::size_t i = 0; readable && i < points; ++i) {
            const auto p = point_at(operation, 2 * i);
            readable = p.has_value();
            if (p) given[i] = *p;
        }
        if (readable) {
            const Point to = given[points - 1];
            if (path.empty()) {
                path.push_back({to, {}, false});  // no current point: readers move there
            } else {
                Subpath& subpath = current_subpath(path);
                const Point from = current_point(subpath);
                if (op == "l") {
                    subpath.segments.push_back({Segment::Kind::Line, {}, {}, to});
                } else if (op == "c") {
                    subpath.segments.push_back({Segment::Kind::Curve, given[0], given[1], to});
                } else if (op == "v") {
                    subpath.segments.push_back({Segment::Kind::Curve, from, given[0], to});
                } else {
                    subpath.segments.push_back({Segment::Kind::Curve, given[0], to, to});
                }
            }
        }
    }
    construction.push_back(std::move(operation));
}

std::optional<std::vector<ContentOperation>> cut_painted_path(const PendingPath& pending, std::string_view paint,
                                                              const Matrix& ctm, const DashPattern& dash,
                                                              const std::vector<Rect>& zones) {
    geometry::Path path = pending.path;
    const bool closes = paint == "s" || paint == "b" || paint == "b*";
    if (closes && !path.empty()) path.back().closed = true;
    if (lies_clear(path, ctm, zones)) return std::nullopt;

    const bool fills = fills_path(paint);
    const bool strokes = strokes_path(paint);
    const bool clips = !pending.clip.empty();
    const bool even_odd = paint.ends_with('*');

    std::vector<ContentOperation> out;
    const auto original = [&](std::string_view end) {
        out.insert(out.end(), pending.construction.begin(), pending.construction.end());
        out.push_back(operation(std::string(end)));
    };
    const auto inverse = pdf::inverse(ctm);
    if (!inverse) {
        // A flattened space: the path would draw at most a line across the zone. Its painting
        // goes; a clip it sets (which lets nothing through) stays.
        if (clips) {
            original(pending.clip);
            out.push_back(operation("n"));
        }
        return out;
    }
    geometry::PathZones local{{}, ctm};
    for (const Rect& zone : zones) local.zones.push_back(geometry::map_rectangle(zone, *inverse));

    const bool only_ends = !paints_path(paint) && !clips;  // n alone: the path draws nothing
    const std::optional<geometry::Path> area =
        fills || clips || only_ends ? geometry::area_outside(path, local) : std::nullopt;
    const auto start = dash.solid() ? geometry::StartPoint::Join : geometry::StartPoint::Break;
    const std::optional<std::vector<geometry::StrokeRun>> runs =
        strokes || only_ends ? geometry::stroke_outside(path, local, start) : std::nullopt;
    if (!area && !runs) return std::nullopt;
    if (only_ends) return out;  // a construction reaching into a zone that paints nothing goes

    if (fills) {
        if (!area) {
            original(even_odd ? "f*" : "f");
        } else {
            // A lone shape cut in parts apart is painted part by part, so that a rule cut in two
            // stays two lone rectangles, drawn as sharply as the one it was.
            const std::vector<geometry::Path> parts = path.size() == 1 ? geometry::apart(*area) : std::vector<geometry::Path>{*area};
            for (const geometry::Path& part : parts) {
                append_path(part, out);
                out.push_back(operation(even_odd ? "f*" : "f"));
            }
        }
    }
    if (strokes) {
        if (!runs) {
            original(closes ? "s" : "S");
        } else {
            append_stroke(*runs, dash, out);
        }
    }
    if (clips) {
        if (!area) {
            original(pending.clip);
        } else if (area->empty()) {
            // Nothing of the clip is left outside the zones: an empty one, set at a point clear of
            // every zone, lets through what the old one let through there (nothing).
            Point clear{zones.front().left, zones.front().bottom};
            for (const Rect& zone : zones) clear = {std::min<double>(clear.x, zone.left), std::min<double>(clear.y, zone.bottom)};
            const Point at = geometry::apply(*inverse, {clear.x - 1, clear.y - 1});
            out.push_back(operation("re", {number(at.x), number(at.y), 0, 0}));
            out.push_back(operation(pending.clip));
        } else {
            append_path(*area, out);
            out.push_back(operation(pending.clip));
        }
        out.push_back(operation("n"));
    }
    return out;
}

}  // namespace pdf
