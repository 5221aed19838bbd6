#include "inserts/formula_document.h"

#include <cmath>

#include <qpdf/QPDF.hh>

#include "annotations/annotation_dictionaries.h"
#include "annotations/rotation.h"
#include "inserts/formula_annotation.h"
#include "inserts/upright.h"
#include "pdf/document.h"
#include "pdf/object_access.h"
#include "pdf/object_model.h"
#include "pdf/placement.h"

namespace {

pdf::AppError typesetting_error(std::string message) { return pdf::AppError::message(std::move(message)); }

// A formula larger than its page by less than this share is only moved, not typeset again.
constexpr float kSmallestShrink = 0.999f;
constexpr float kShrinkAim = 0.97f;

float clamp_size(float size) { return std::isnan(size) ? 4.0f : std::clamp(size, 4.0f, 400.0f); }

}  // namespace

namespace inserts {

pdf::Status insert_formula(Document& document, std::size_t page_index, float x, float y,
                           const formula::FormulaRequest& request, const formula::TypesetFormula* typeset,
                           const formula::TypesetterOptions* options) {
    // Typeset before the transaction: a formula that does not typeset leaves no undo step.
    auto typeset_pdf = formula::typeset_for(request, typeset, options);
    if (!typeset_pdf) return pdf::fail(typesetting_error(typeset_pdf.error()));
    // Wholly on the page: moved inside it, and typeset smaller when larger than the page.
    formula::FormulaRequest placed = request;
    if (auto geometry = document.page_size(page_index)) {
        const pdf::Rect page = pdf::page_box(*geometry);
        const bool turned = geometry->rotation % 180 == 90;  // shown upright: its sides exchanged
        // Typesetting is not proportional to the size (fonts change their design with it): each
        // try aims a little under the room left, three tries at most.
        for (int attempt = 0;; ++attempt) {
            const float w = turned ? typeset_pdf->height : typeset_pdf->width;
            const float h = turned ? typeset_pdf->width : typeset_pdf->height;
            const pdf::Rect kept = pdf::kept_inside({x - w / 2, y - h / 2, x + w / 2, y + h / 2}, page);
            x = (kept.left + kept.right) / 2;
            y = (kept.bottom + kept.top) / 2;
            const float scale = w > 0 ? (kept.right - kept.left) / w : 1.0f;
            if (scale >= kSmallestShrink || attempt == 3) break;
            placed.size *= scale * kShrinkAim;
            typeset_pdf = formula::typeset_for(placed, nullptr, options);
            if (!typeset_pdf) return pdf::fail(typesetting_error(typeset_pdf.error()));
        }
    }
    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::page_object(q, page_index);
        if (!page) return pdf::fail(pdf::page_not_found(page_index));
        auto inserted = formula::insert_formula(q, x, y, placed, *typeset_pdf);
        if (!inserted) return pdf::fail(inserted.error());
        // Upright as the page is shown, whatever its /Rotate.
        pdf::apply_annotation_rotation(q, inserted->annotation, pdf::upright_annotation_angle(*page));
        return pdf::add_annotation_to_page(q, page->getObjGen(), inserted->annotation);
    });
}

pdf::Status edit_formula(Document& document, std::size_t page, std::size_t annotation, std::string latex, float size,
                         const formula::TypesetFormula* typeset, const formula::TypesetterOptions* options) {
    formula::FormulaChanges changes;
    changes.latex = std::move(latex);
    changes.size = size;
    return update_formula(document, page, annotation, changes, typeset, options);
}

pdf::Status update_formula(Document& document, std::size_t page, std::size_t annotation,
                           const pdf::AnnotationEdit& edit) {
    formula::FormulaChanges changes;
    changes.outer = edit.rect;
    changes.colour = edit.color;
    changes.latex = edit.contents;
    changes.angle = edit.rotation;
    return update_formula(document, page, annotation, changes);
}

pdf::Status update_formula(Document& document, std::size_t page_index, std::size_t annotation_index,
                           const formula::FormulaChanges& changes, const formula::TypesetFormula* typeset,
                           const formula::TypesetterOptions* options) {
    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::page_object(q, page_index);
        if (!page) return pdf::fail(pdf::page_not_found(page_index));
        auto id = pdf::annotation_id(q, page->getObjGen(), annotation_index);
        if (!id) return pdf::fail(id.error());
        QPDFObjectHandle old = q.getObject(*id);
        auto stored = formula::read_formula(old);
        if (!stored) return pdf::fail(pdf::AppError::message("Ce n'est pas une formule."));
        auto base = pdf::annotation_base_rect(old);
        if (!base) return pdf::fail(pdf::AppError::message("Formule sans rectangle."));

        const float old_angle = pdf::annotation_rotation(old);
        const float angle = changes.angle ? pdf::normalize_angle(*changes.angle) : old_angle;
        QPDFObjectHandle colour_entry = old.getKey("/C");
        pdf::Rgb colour{};
        if (colour_entry.isArray() && colour_entry.getArrayNItems() == 3) {
            const pdf::Rgb8 read = pdf::color_array_rgb(colour_entry);
            colour = {read.r, read.g, read.b};
        }

        float size = changes.size.value_or(stored->second);
        float centre_x = (base->left + base->right) / 2;
        float centre_y = (base->bottom + base->top) / 2;
        if (changes.outer) {
            const pdf::Rect new_base = pdf::unrotated_base_rect(*changes.outer, *base, old_angle);
            size = stored->second * std::max(new_base.right - new_base.left, 0.0f) /
                   std::max(base->right - base->left, 0.01f);
            centre_x = (new_base.left + new_base.right) / 2;
            centre_y = (new_base.bottom + new_base.top) / 2;
        }
        const formula::FormulaRequest request{changes.latex.value_or(stored->first), clamp_size(size),
                                              changes.colour.value_or(colour)};
        auto typeset_pdf = formula::typeset_for(request, typeset, options);
        if (!typeset_pdf) return pdf::fail(typesetting_error(typeset_pdf.error()));
        auto inserted = formula::insert_formula(q, centre_x, centre_y, request, *typeset_pdf);
        if (!inserted) return pdf::fail(inserted.error());
        pdf::apply_annotation_rotation(q, inserted->annotation, angle);

        // The new dictionary takes the old one's object number: /Annots keeps its entry, so the
        // formula keeps its index and its place in the stacking order. The old appearance and its
        // resources are then unreachable and left out when the file is written.
        QPDFObjectHandle rebuilt = q.getObject(inserted->annotation);
        q.replaceObject(*id, rebuilt.shallowCopy());
        q.replaceObject(inserted->annotation, QPDFObjectHandle::newNull());
        return {};
    });
}

}  // namespace inserts
