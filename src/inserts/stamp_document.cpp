/*
 * Turns a box and a label into a stamp annotation on one page. Checks that need only the arguments
 * run first, so a refused request never starts an edit. Page lookup, build, rotation and
 * attachment then share one edit callback, and an error in any step before the last returns before
 * the page gets the annotation.
 */
#include "inserts/stamp_document.h"

#include <algorithm>
#include <cmath>

#include <qpdf/QPDF.hh>

#include "annotations/annotation_dictionaries.h"
#include "annotations/engine_annotation.h"
#include "annotations/rotation.h"
#include "annotations/stamp_appearance.h"
#include "inserts/upright.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/unicode_space.h"

namespace {

constexpr float kMinSide = 4.0f;

}  // namespace

namespace inserts {

pdf::Status add_stamp(Document& document, std::size_t page_index, const pdf::Rect& box, std::string_view label,
                      pdf::Rgb colour, float font_size) {
    const std::string_view trimmed = pdf::trim_unicode_space(label);
    if (trimmed.empty()) return {};
    // Must precede the size test: a NaN side stays NaN through std::max and compares false with
    // kMinSide, so it would pass as large enough.
    if (!pdf::is_finite(box) || !std::isfinite(font_size)) return pdf::fail(pdf::invalid_number());
    // Swapped edges are not reordered: left 100 and right 40 give -60, clamped to 0 and refused. A
    // side of exactly 4 passes.
    if (std::max(box.right - box.left, 0.0f) < kMinSide || std::max(box.top - box.bottom, 0.0f) < kMinSide) {
        return pdf::fail(pdf::AppError::message("La zone du tampon est trop petite."));
    }
    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::page_object(q, page_index);
        if (!page) return pdf::fail(pdf::page_not_found(page_index));
        // Upright as the page is shown, whatever its /Rotate: the box is what the user sees, so
        // on a quarter-turned page the stamp's own width runs along the page's height.
        const float angle = pdf::upright_annotation_angle(*page);
        const pdf::Rect base = pdf::unrotated_base_rect(box, box, angle);
        auto built = pdf::build_stamp_annotation(q, base, trimmed, colour, font_size, pdf::kNewStampOpacity);
        if (!built) return pdf::fail(built.error());
        pdf::apply_annotation_rotation(q, *built, angle);
        return pdf::add_annotation_to_page(q, page->getObjGen(), *built);
    });
}

}  // namespace inserts
