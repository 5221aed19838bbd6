#pragma once
// Paths cut at the edges of zones: the stroke of a path becomes the runs of it that lie outside
// the zones, its area the part of it outside them. Straight segments are cut exactly; a curve
// that comes near a zone is first flattened to within `kFlatness` of itself, measured on the page;
// curves away from the zones are kept as curves.

#include <cstdint>
#include <optional>
#include <vector>

#include "annotations/plane_geometry.h"

namespace geometry {

// The largest distance on the page between a cut curve and the polyline that replaces it.
inline constexpr double kFlatness = 0.1;

struct Segment {
    enum class Kind : std::uint8_t { Line, Curve };
    Kind kind = Kind::Line;
    Point control1;  // curves only
    Point control2;  // curves only
    Point to;
    bool operator==(const Segment&) const = default;
};

struct Subpath {
    Point start;
    std::vector<Segment> segments;
    bool closed = false;
    bool operator==(const Subpath&) const = default;
};

using Path = std::vector<Subpath>;

// Zones as seen from the path's own space, and the map from that space to the page, in which
// the flattening tolerance is measured.
struct PathZones {
    std::vector<Quad> zones;
    pdf::Matrix to_page;
};

// One run of a stroke outside the zones, and how far along its subpath (in the path's own units)
// it starts: a dash pattern restarted that far into its phase stays in step with the original.
struct StrokeRun {
    Subpath path;
    double offset = 0;
    bool operator==(const StrokeRun&) const = default;
};

// What to do where a cut closed subpath passes its starting point: join the runs on either side
// (the corner keeps its line join) or start a new run there (a dash pattern stays in step, as the
// original restarted its dashes there).
enum class StartPoint : std::uint8_t { Join, Break };

// The runs of the stroke outside the zones, in path order; a subpath that no zone cuts is one
// run, unchanged. Nothing when the stroke nowhere enters a zone.
std::optional<std::vector<StrokeRun>> stroke_outside(const Path& path, const PathZones& zones, StartPoint start);

// Closed subpaths whose area, under the path's fill rule (either), is the path's area outside the
// zones; subpaths whose edges and area stay out of every zone are kept as they are. Nothing when
// no subpath reaches into a zone.
std::optional<Path> area_outside(const Path& path, const PathZones& zones);

// The subpaths gathered into groups whose boxes (control points included) neither overlap nor
// touch, in path order. Each group filled on its own fills what the whole path filled, since a
// point lies inside at most one group's box; a group that is one rectangle then stays one to
// readers, which draw a lone thin rectangle at least one pixel wide and without blur.
std::vector<Path> apart(const Path& path);

}  // namespace geometry
