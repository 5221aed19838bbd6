// Deleting several elements of one page (annotations and page objects) or putting them through one
// matrix, as one undo step. Annotations go first, through the annotation operations; page objects
// then change in one engine edit of the page, protected as every such edit is.
#include "objects/annotation_moves.h"
#include "objects/element_operations.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_edits.h"
#include "annotations/annotation_types.h"
#include "annotations/deletion.h"
#include "annotations/element_bounds.h"
#include "annotations/listing.h"
#include "annotations/rotation.h"
#include "objects/element_clipboard.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/protect.h"
#include "text/block_objects.h"

namespace pdf {

std::vector<std::uint64_t> selected_annotation_indices(const std::vector<ElementRef>& elements) {
    std::vector<std::uint64_t> indices;
    for (const ElementRef& e : elements) {
        if (e.kind == ElementRefKind::Annotation) indices.push_back(e.index);
    }
    return indices;
}

std::vector<std::uint64_t> selected_object_indices(const std::vector<ElementRef>& elements) {
    std::vector<std::uint64_t> indices;
    for (const ElementRef& e : elements) {
        if (e.kind == ElementRefKind::PageObject) indices.push_back(e.index);
    }
    return indices;
}

}  // namespace pdf

namespace {

float width_of(const pdf::Rect& r) { return std::max(r.right - r.left, 0.0f); }
float height_of(const pdf::Rect& r) { return std::max(r.top - r.bottom, 0.0f); }

// One annotation following the matrix: its centre is mapped, its size scaled (angle 0) or taken
// from its turned shape (a program-made annotation turned by `angle`); the others only move.
pdf::Status follow_matrix(Document& document, std::size_t page, std::uint64_t index, const pdf::Matrix& m,
                          float angle) {
    auto listed = annotations::annotations(document, page);
    if (!listed) return pdf::fail(listed.error());
    const auto found = std::find_if(listed->begin(), listed->end(),
                                    [&](const pdf::AnnotationInfo& a) { return a.index == index; });
    if (found == listed->end()) return pdf::fail(pdf::annotation_not_found());
    const pdf::Rect& r = found->rect;
    float w = width_of(r);
    float h = height_of(r);
    const float cx = (r.left + r.right) / 2;
    const float cy = (r.bottom + r.top) / 2;
    if (angle == 0) {
        w *= std::hypot(m.a, m.b);
        h *= std::hypot(m.c, m.d);
    } else if (found->editable) {
        if (auto turned = objects::rotate_annotation(document, page, index, found->rotation + angle); !turned) return turned;
        auto bounds = annotations::element_rect(document, page, pdf::ElementRefKind::Annotation, index);
        if (!bounds) return pdf::fail(bounds.error());
        w = width_of(*bounds);
        h = height_of(*bounds);
    }
    const float ncx = m.a * cx + m.c * cy + m.e;
    const float ncy = m.b * cx + m.d * cy + m.f;
    const pdf::Rect moved{ncx - w / 2, ncy - h / 2, ncx + w / 2, ncy + h / 2};
    return objects::move_annotation(document, page, index, moved, std::nullopt, std::nullopt);
}

FPDF_PAGEOBJECT indexed_object(FPDF_PAGE page, std::uint64_t index) {
    const int count = pdf::engine().FPDFPage_CountObjects(page);
    if (count < 0 || index >= static_cast<std::uint64_t>(count)) return nullptr;
    return pdf::engine().FPDFPage_GetObject(page, static_cast<int>(index));
}

}  // namespace

namespace objects {

pdf::Status delete_elements(Document& document, std::size_t page, const std::vector<pdf::ElementRef>& elements) {
    if (elements.empty()) return {};
    std::vector<std::uint64_t> annotations = pdf::selected_annotation_indices(elements);
    std::vector<std::uint64_t> objects = pdf::selected_object_indices(elements);
    std::vector<std::function<pdf::Status()>> parts;
    if (!annotations.empty()) {
        // All at once, named as listed before the call: an annotation's pop-up goes with it, and
        // the other indices must not shift under the deletions that follow.
        parts.emplace_back([&] {
            return annotations::delete_annotations(document, page, std::vector<std::size_t>(annotations.begin(), annotations.end()));
        });
    }
    if (!objects.empty()) {
        parts.emplace_back([&] {
            return document.edit(false, [&] {
                return pdf::edit_page_objects(document, page, [&](FPDF_PAGE p) { return pdf::remove_page_objects(p, objects); });
            });
        });
    }
    return document.composite(parts);
}

pdf::Result<std::vector<pdf::ElementRef>> transform_elements(Document& document, std::size_t page,
                                                             const std::vector<pdf::ElementRef>& elements,
                                                             const pdf::Matrix& matrix, float angle) {
    if (!pdf::is_finite(matrix) || !std::isfinite(angle)) return pdf::fail(pdf::invalid_number());
    if (elements.empty()) return elements;
    std::vector<std::function<pdf::Status()>> parts;
    for (const std::uint64_t index : pdf::selected_annotation_indices(elements)) {
        parts.emplace_back([&document, page, index, &matrix, angle] {
            return follow_matrix(document, page, index, matrix, angle);
        });
    }
    const std::vector<std::uint64_t> objects = pdf::selected_object_indices(elements);
    if (!objects.empty()) {
        parts.emplace_back([&] {
            return document.edit(false, [&] {
                return pdf::edit_page_objects(document, page, [&](FPDF_PAGE p) -> pdf::Status {
                    for (const std::uint64_t index : objects) {
                        FPDF_PAGEOBJECT object = indexed_object(p, index);
                        if (object == nullptr) return pdf::fail(pdf::engine_error("accès à un objet de la page"));
                        pdf::engine().FPDFPageObj_Transform(object, matrix.a, matrix.b, matrix.c, matrix.d, matrix.e,
                                                            matrix.f);
                    }
                    return {};
                });
            });
        });
    }
    // One part is already one edit transaction: a composite around it would only copy the file.
    if (auto done = parts.size() == 1 ? parts.front()() : document.composite(parts); !done) {
        return pdf::fail(done.error());
    }
    return elements;
}

}  // namespace objects
