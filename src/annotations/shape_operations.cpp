/*
 * Turns a request for a new shape into one annotation on a page. add_box_shape and add_ink first
 * sort out input with nothing to draw, reported as false rather than as an error, and then hand
 * over to add_shape, which checks for finite values and builds and attaches the annotation inside
 * one edit_object_model call. Thin rectangles leave this path and are created through the engine.
 */
#include "annotations/shape_operations.h"

#include <algorithm>
#include <cmath>

#include "annotations/annotation_dictionaries.h"
#include "annotations/engine_annotation.h"
#include "annotations/shapes.h"
#include "pdf/document.h"
#include "pdf/object_model.h"

// annotations::add_box_shape, add_ink and add_shape: the program's shapes written through the object
// model, one undo step each; a rectangle thinner than a point goes through the engine instead.

namespace {

constexpr float kMinBoxSide = 1.0f;
constexpr float kMinInkWidth = 0.5f;
constexpr float kMaxInkWidth = 30.0f;

pdf::AppError unreadable_shape() { return pdf::AppError::message("Forme illisible."); }

bool has_distinct_step(const shapes::Stroke& stroke) {
    // The predicate is reversed: adjacent_find returns the first neighbouring pair that differs. A
    // lone point, or one point repeated, has no such pair.
    return std::adjacent_find(stroke.begin(), stroke.end(), [](shapes::Point a, shapes::Point b) {
               return a.x != b.x || a.y != b.y;
           }) != stroke.end();
}

// A rectangle along one axis: a plain Square made by the engine, with its colour as /C only.
pdf::Status add_thin_rectangle(Document& document, std::size_t page, const pdf::Rect& box, const pdf::Rgb& colour) {
    return pdf::create_engine_annotation(document, page, pdf::pdfium::kAnnotSquare, [&](FPDF_ANNOTATION square) {
        if (auto placed = pdf::write_rect(square, box); !placed) return placed;
        if (!pdf::engine().FPDFAnnot_SetColor(square, pdf::pdfium::kAnnotColor, colour.r, colour.g, colour.b, 255)) {
            return pdf::Status(pdf::fail(pdf::engine_error("couleur de l'annotation")));
        }
        return pdf::Status{};
    });
}

}  // namespace

namespace annotations {

pdf::Result<bool> add_box_shape(Document& document, std::size_t page, bool ellipse, const pdf::Rect& box,
                                const pdf::Rgb& colour, float stroke_width, float opacity) {
    // Checked before the sides are compared: a NaN side would fail both < tests below and pass as
    // thick enough.
    if (!pdf::is_finite(box)) return pdf::fail(unreadable_shape());
    const float width = std::max(box.right - box.left, 0.0f);
    const float height = std::max(box.top - box.bottom, 0.0f);
    // One short side is enough: 50 × 0.4 is thin, and so is a box with reversed edges, whose side
    // becomes 0.
    const bool thin = width < kMinBoxSide || height < kMinBoxSide;
    if (ellipse && thin) return false;
    pdf::Status done = thin ? add_thin_rectangle(document, page, box, colour)
                       : ellipse ? add_shape(document, page, shapes::Ellipse{box}, colour, stroke_width, opacity)
                                 : add_shape(document, page, shapes::Rectangle{box}, colour, stroke_width, opacity);
    if (!done) return pdf::fail(done.error());
    return true;
}

pdf::Result<bool> add_ink(Document& document, std::size_t page, const std::vector<shapes::Stroke>& strokes,
                          const pdf::Rgb& colour, float width, float opacity) {
    // One usable stroke suffices, and then all strokes are passed on, single points included.
    if (!std::any_of(strokes.begin(), strokes.end(), has_distinct_step)) return false;
    // std::clamp would let a NaN through, whereas an infinite width is brought to the nearer limit
    // and accepted.
    if (std::isnan(width)) return pdf::fail(unreadable_shape());
    auto done = add_shape(document, page, shapes::Ink{strokes}, colour, std::clamp(width, kMinInkWidth, kMaxInkWidth),
                          opacity);
    if (!done) return pdf::fail(done.error());
    return true;
}

pdf::Status add_shape(Document& document, std::size_t page, shapes::ShapeGeometry geometry, const pdf::Rgb& colour,
                      float width, float opacity) {
    if (!shapes::is_finite(geometry) || !std::isfinite(width) || !std::isfinite(opacity)) {
        return pdf::fail(unreadable_shape());
    }
    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto page_object = pdf::page_object(q, page);
        if (!page_object) return pdf::fail(pdf::page_not_found(page));
        // The new annotation belongs to the document but to no page until add_annotation_to_page
        // links it, so the two calls go together. The empty text means that no /Contents is
        // written.
        auto annotation = shapes::build_shape_annotation(q, geometry, colour, width, opacity, "");
        if (!annotation) return pdf::fail(annotation.error());
        return pdf::add_annotation_to_page(q, page_object->getObjGen(), *annotation);
    });
}

}  // namespace annotations
