#pragma once
// The program's own shape annotations — rectangles (Square), ellipses (Circle), lines and arrows
// (Line) and ink drawings (Ink) — with the appearance stream built here and the marker
// /NM "zovazir-ovida", and the geometry operations that editing needs.
//
//   shapes::ShapeGeometry line = shapes::Line{{100, 100}, {200, 150}, /*arrow=*/true};
//   auto id = shapes::build_shape_annotation(q, std::move(line), {37, 99, 235}, 2, 1, "");
//   if (id) pdf::add_annotation_to_page(q, page, *id);
//
// These work on an object-model document the caller parsed inside its edit transaction: nothing
// here attaches to a page, writes the file or calls the engine. The module holds no state.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/content.h"
#include "pdf/page_elements.h"

namespace shapes {

// A point of page space in PDF points.
struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

using Stroke = std::vector<Point>;

// Boxes are normalised (left ≤ right, bottom ≤ top) by every producer; the builder keeps them as given.
struct Rectangle {
    pdf::Rect box;
    bool operator==(const Rectangle&) const = default;
};
struct Ellipse {  // inscribed in its box
    pdf::Rect box;
    bool operator==(const Ellipse&) const = default;
};
struct Line {
    Point from;
    Point to;
    bool arrow = false;  // an open arrowhead at `to`
    bool operator==(const Line&) const = default;
};
struct Ink {
    std::vector<Stroke> strokes;
    bool operator==(const Ink&) const = default;
};

using ShapeGeometry = std::variant<Rectangle, Ellipse, Line, Ink>;

// A shape read back from its dictionary. For a rectangle or an ellipse the box is the unrotated
// base rectangle. The colour is not part of it: a rebuild reads /C itself.
struct ShapeAnnotation {
    std::string contents;
    ShapeGeometry geometry;
    float width = 2;
    float opacity = 1;
    float rotation = 0;  // degrees, normalised
};

// Adds the appearance stream, then the annotation dictionary (unrotated, not attached to a page),
// and returns the dictionary's identifier. Fails, adding nothing, when a value is not finite or
// the content cannot be written: an annotation must never be left without its drawing.
pdf::Result<QPDFObjGen> build_shape_annotation(QPDF& document, const ShapeGeometry& geometry, pdf::Rgb colour,
                                               float width, float opacity, std::string_view contents);

// The shape a dictionary describes, or nothing when it is not a readable program-made shape.
// Never throws.
std::optional<ShapeAnnotation> read_shape_annotation(QPDFObjectHandle annotation);

// The annotation rectangle: the box of a rectangle or ellipse; for lines (with the barbs of an
// arrow) and ink, the points widened by half the stroke width plus 1 on every side.
pdf::Rect bounds(const ShapeGeometry& geometry, float width);

ShapeGeometry translate(ShapeGeometry geometry, float dx, float dy);

// Maps the geometry from `from` onto `to` (a box simply becomes `to`); a source side of 0.01 point
// or less keeps the offsets along that side.
ShapeGeometry scale_to_rect(ShapeGeometry geometry, const pdf::Rect& from, const pdf::Rect& to);

// Appends the polyline's move, lines and stroke, relative to `origin`; nothing for no points.
void append_polyline(std::vector<pdf::ContentOperation>& operations, Point origin, const Stroke& points);

// Consecutive pairs (x, y); an odd last number is dropped.
Stroke numbers_to_points(const std::vector<float>& numbers);

// True when every coordinate of the geometry is finite.
bool is_finite(const ShapeGeometry& geometry);

}  // namespace shapes
