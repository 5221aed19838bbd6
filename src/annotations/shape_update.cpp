/*
 * Applies a change set to an existing shape by reading it into geometry and style, changing those
 * and building a new annotation from them. rebuild_shape drives this inside one edit_object_model
 * call: locate, read, refit the geometry if a new box is given, build unrotated, turn, and only
 * then replace. Fields absent from the change set are filled from the values read. An error before
 * the replacement returns with the old annotation still in place.
 */
#include "annotations/shape_operations.h"

#include <cmath>

#include "annotations/annotation_dictionaries.h"
#include "annotations/rotation.h"
#include "annotations/shapes.h"
#include "pdf/document.h"
#include "pdf/object_access.h"
#include "pdf/object_model.h"

// annotations::update_shape_annotation: a program-made shape moved, resized, turned or restyled is
// rebuilt whole from its geometry and put in place of the old dictionary, one undo step.

namespace {

// A size change smaller than this is a move, not a resize (pointer jitter).
constexpr float kResizeTolerance = 0.01f;

float width_of(const pdf::Rect& r) { return std::max(r.right - r.left, 0.0f); }
float height_of(const pdf::Rect& r) { return std::max(r.top - r.bottom, 0.0f); }

pdf::Rect shrunk(const pdf::Rect& r, float pad) {
    // A pad larger than half the side makes the edges cross; sorting them keeps the rectangle
    // ordered: 0 … 3 with pad 2 gives 1 … 2.
    const float x0 = r.left + pad, x1 = r.right - pad, y0 = r.bottom + pad, y1 = r.top - pad;
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// The geometry fitted to the new unrotated box: boxes take it, points move with it, and when the
// size changed, lines and ink keep their margin to the padded edge.
shapes::ShapeGeometry refit(shapes::ShapeGeometry geometry, const pdf::Rect& old_box, const pdf::Rect& new_box,
                            float width) {
    const bool resized = std::fabs(width_of(new_box) - width_of(old_box)) > kResizeTolerance ||
                         std::fabs(height_of(new_box) - height_of(old_box)) > kResizeTolerance;
    const bool box_shape = std::holds_alternative<shapes::Rectangle>(geometry) ||
                           std::holds_alternative<shapes::Ellipse>(geometry);
    if (box_shape) return shapes::scale_to_rect(std::move(geometry), old_box, new_box);
    if (!resized) {
        // Scaling by a ratio such as 100.005 / 100 at each drag would slowly deform the points;
        // shifting them by the movement of the lower-left corner keeps their distances.
        return shapes::translate(std::move(geometry), new_box.left - old_box.left, new_box.bottom - old_box.bottom);
    }
    // The same margin that bounds adds. A plain line from x = 0 to 100 of width 2 has the box −2 …
    // 102; dragged to −2 … 202, the shrunk boxes are 0 … 100 and 0 … 200, so the end lands on 200.
    // Scaling between the padded boxes would stretch the margin too.
    const float pad = 0.5f * width + 1.0f;
    return shapes::scale_to_rect(std::move(geometry), shrunk(old_box, pad), shrunk(new_box, pad));
}

pdf::Rgb colour_of(QPDFObjectHandle annotation) {
    QPDFObjectHandle c = annotation.getKey("/C");
    // A /C with another number of components, or none, gives the fixed colour below.
    if (c.isArray() && c.getArrayNItems() == 3) {
        const pdf::Rgb8 rgb = pdf::annotation_color(c);
        return {rgb.r, rgb.g, rgb.b};
    }
    return {220, 38, 38};
}

pdf::Status rebuild_shape(QPDF& q, std::size_t page, std::size_t index, const pdf::AnnotationEdit& edit) {
    auto page_object = pdf::page_object(q, page);
    if (!page_object) return pdf::fail(pdf::page_not_found(page));
    auto id = pdf::annotation_id(q, page_object->getObjGen(), index);
    if (!id) return pdf::fail(id.error());
    QPDFObjectHandle old = q.getObject(*id);
    if (!old.isDictionary()) {
        return pdf::fail(pdf::AppError::from_object_model(fmt::format("objet de type Dictionary attendu, {} trouvé",
                                                                 old.getTypeName())));
    }
    auto shape = shapes::read_shape_annotation(old.shallowCopy());
    if (!shape) return pdf::fail(pdf::AppError::message("Forme illisible."));

    const pdf::Rect old_box = shapes::bounds(shape->geometry, shape->width);
    const float angle = edit.rotation ? pdf::normalize_angle(*edit.rotation) : shape->rotation;
    shapes::ShapeGeometry geometry = std::move(shape->geometry);
    if (edit.rect) {
        // The new box encloses the shape as displayed, at its old angle, so it is undone at that
        // angle even when the same edit sets another one: going from 30° to 90°, the box is
        // unturned at 30° and the result turned to 90°.
        const pdf::Rect new_box = pdf::unrotated_base_rect(*edit.rect, old_box, shape->rotation);
        geometry = refit(std::move(geometry), old_box, new_box, shape->width);
    }
    // An empty text in the edit replaces the old contents, and the builder then leaves /Contents
    // out.
    auto built = shapes::build_shape_annotation(q, geometry, edit.color.value_or(colour_of(old)),
                                                edit.width.value_or(shape->width), edit.opacity.value_or(shape->opacity),
                                                edit.contents.value_or(shape->contents));
    if (!built) return pdf::fail(built.error());
    // Must follow the build, whose fresh /Rect it takes as the unrotated base. With angle 0 it
    // writes nothing, and the new dictionary simply has no rotation keys.
    pdf::apply_annotation_rotation(q, *built, angle);
    return pdf::replace_annotation(q, *id, *built, pdf::KeptKeys::Identity);
}

}  // namespace

namespace annotations {

pdf::Status update_shape_annotation(Document& document, std::size_t page, std::size_t index,
                                    const pdf::AnnotationEdit& edit) {
    if (!pdf::is_finite(edit)) return pdf::fail(pdf::AppError::message("Forme illisible."));
    return pdf::edit_object_model(document, [&](QPDF& q) { return rebuild_shape(q, page, index, edit); });
}

}  // namespace annotations
