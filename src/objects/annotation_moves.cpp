// Document::move_annotation and rotate_annotation: each of the program's own annotations is rebuilt
// by its kind's updater (a formula is typeset again), another software's is patched in place.
#include <cmath>

#include "annotations/annotation_edits.h"
#include "annotations/engine_annotation.h"
#include "annotations/rotation.h"
#include "inserts/formula_annotation.h"
#include "pdf/document.h"
#include "pdf/object_model.h"

pdf::Status Document::move_annotation(std::size_t page, std::size_t index, std::optional<pdf::Rect> rect,
                                      std::optional<pdf::Rgb> color, std::optional<std::string> contents) {
    if (!rect && !color && !contents) return {};
    const pdf::AnnotationKinds kinds = pdf::annotation_kinds(*this, page, index);
    if (rect && !pdf::is_finite(*rect)) {
        return pdf::fail(kinds.shape ? AppError::message("Forme illisible.") : pdf::invalid_number());
    }
    if (rect) rect = pdf::normalized(*rect);
    pdf::AnnotationEdit edit;
    edit.rect = rect;
    edit.color = color;
    edit.contents = contents;
    if (kinds.stamp) return update_stamp(page, index, edit);
    if (kinds.formula) return update_formula(page, index, edit);
    if (kinds.text_box) return update_text_box(page, index, edit, std::nullopt);
    if (kinds.shape) return update_shape_annotation(page, index, edit);

    auto move = pdf::foreign_move(*this, page, index, rect, color, std::move(contents));
    if (!move) return pdf::fail(move.error());
    if (move->empty()) return {};
    return pdf::move_foreign(*this, page, index, *move);
}

pdf::Status Document::rotate_annotation(std::size_t page, std::size_t index, float degrees) {
    if (!std::isfinite(degrees)) return pdf::fail(pdf::invalid_number());
    pdf::AnnotationEdit edit;
    edit.rotation = degrees;
    const pdf::AnnotationKinds kinds = pdf::annotation_kinds(*this, page, index);
    if (kinds.shape) return update_shape_annotation(page, index, edit);
    if (kinds.text_box) return update_text_box(page, index, edit, std::nullopt);
    if (kinds.formula) return update_formula(page, index, edit);
    if (kinds.stamp) return update_stamp(page, index, edit);
    return pdf::fail(AppError::message("Seules les formes, zones de texte, tampons et formules peuvent être tournés."));
}
