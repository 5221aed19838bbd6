// What the shape tools ask of the document at the end of a drag or on a click: rectangles,
// ellipses, lines, arrows and ink strokes, in the tool colour, each announced like every created
// annotation.
#include "app/app_state.h"

#include <algorithm>

#include "annotations/shape_operations.h"
#include "annotations/shapes.h"

namespace app {

namespace {

constexpr float kMinLineWidth = 0.5f;
constexpr float kMaxLineWidth = 20.0f;

pdf::Rgb rgb(const pdf::Rgba& c) { return {c.r, c.g, c.b}; }

}  // namespace

// A rectangle or an ellipse in `box`.
void AppState::add_box_shape(std::uint64_t page, bool ellipse, const pdf::Rect& box) {
    const std::size_t before = annotation_count(page);
    auto added =
        annotations::add_box_shape(doc, page, ellipse, box, rgb(tools.tool_colour), tools.shape_stroke_width, tools.shape_opacity);
    if (!added) {
        show_error((ellipse ? "Ellipse impossible : " : "Rectangle impossible : ") + added.error().message());
        return;
    }
    if (*added) finish_creation(page, before);
}

// A line or an arrow, with the stroke width for new shapes limited to 0.5 … 20.
void AppState::add_line(std::uint64_t page, ViewPoint from, ViewPoint to, bool arrow) {
    const std::size_t before = annotation_count(page);
    const float width = std::clamp(tools.shape_stroke_width, kMinLineWidth, kMaxLineWidth);
    auto added = annotations::add_shape(doc, page, shapes::Line{{from.x, from.y}, {to.x, to.y}, arrow},
                                        rgb(tools.tool_colour), width, tools.shape_opacity);
    if (!added) {
        show_error("Ligne impossible : " + added.error().message());
        return;
    }
    finish_creation(page, before);
}

// Nothing for fewer than two points.
void AppState::add_ink_stroke(std::uint64_t page, const std::vector<ViewPoint>& points) {
    if (points.size() < 2) return;
    shapes::Stroke stroke;
    stroke.reserve(points.size());
    for (ViewPoint p : points) stroke.push_back({p.x, p.y});
    const std::size_t before = annotation_count(page);
    auto added =
        annotations::add_ink(doc, page, {std::move(stroke)}, rgb(tools.tool_colour), tools.shape_stroke_width, tools.shape_opacity);
    if (!added) {
        show_error("Dessin impossible : " + added.error().message());
        return;
    }
    if (*added) finish_creation(page, before);
}

}  // namespace app
