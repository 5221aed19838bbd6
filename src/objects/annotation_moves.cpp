/*
 * Routes a change to one existing annotation to the updater for its kind. Both functions pack the
 * request into an AnnotationEdit and set just the fields being changed. They part ways when no
 * kind flag is set: a move falls back to patching in place, a turn is refused.
 */
#include "objects/annotation_moves.h"

#include <cmath>

#include "annotations/annotation_edits.h"
#include "annotations/engine_annotation.h"
#include "annotations/rotation.h"
#include "annotations/shape_operations.h"
#include "annotations/stamp_rebuild.h"
#include "annotations/text_box_operations.h"
#include "inserts/formula_document.h"
#include "pdf/document.h"
#include "pdf/object_model.h"

// Each of the program's own annotations is rebuilt by its kind's updater (a formula is typeset
// again), another software's is patched in place.

namespace objects {

pdf::Status move_annotation(Document& document, std::size_t page, std::size_t index, std::optional<pdf::Rect> rect,
                            std::optional<pdf::Rgb> color, std::optional<std::string> contents) {
    // Succeeds before the annotation is looked up, so a wrong index goes unreported when nothing
    // is asked.
    if (!rect && !color && !contents) return {};
    const pdf::AnnotationKinds kinds = pdf::annotation_kinds(document, page, index);
    if (rect && !pdf::is_finite(*rect)) {
        return pdf::fail(kinds.shape ? pdf::AppError::message("Forme illisible.") : pdf::invalid_number());
    }
    if (rect) rect = pdf::normalized(*rect);
    pdf::AnnotationEdit edit;
    edit.rect = rect;
    edit.color = color;
    edit.contents = contents;
    if (kinds.stamp) return annotations::update_stamp(document, page, index, edit);
    if (kinds.formula) return inserts::update_formula(document, page, index, edit);
    // The last argument carries font size and alignment, as update_annotation fills it; nullopt
    // passes neither.
    if (kinds.text_box) return annotations::update_text_box(document, page, index, edit, std::nullopt);
    if (kinds.shape) return annotations::update_shape_annotation(document, page, index, edit);

    // Moving contents out is fine here: edit took its own copy, and the branches that use edit
    // have already returned.
    auto move = pdf::foreign_move(document, page, index, rect, color, std::move(contents));
    if (!move) return pdf::fail(move.error());
    if (move->empty()) return {};
    return pdf::move_foreign(document, page, index, *move);
}

pdf::Status rotate_annotation(Document& document, std::size_t page, std::size_t index, float degrees) {
    if (!std::isfinite(degrees)) return pdf::fail(pdf::invalid_number());
    pdf::AnnotationEdit edit;
    // Absolute, so 30 followed by 45 asks for 45, not 75. A caller turning by an amount adds the
    // current rotation itself, as follow_matrix does.
    edit.rotation = degrees;
    const pdf::AnnotationKinds kinds = pdf::annotation_kinds(document, page, index);
    if (kinds.shape) return annotations::update_shape_annotation(document, page, index, edit);
    if (kinds.text_box) return annotations::update_text_box(document, page, index, edit, std::nullopt);
    if (kinds.formula) return inserts::update_formula(document, page, index, edit);
    if (kinds.stamp) return annotations::update_stamp(document, page, index, edit);
    return pdf::fail(pdf::AppError::message("Seules les formes, zones de texte, tampons et formules peuvent être tournés."));
}

}  // namespace objects
