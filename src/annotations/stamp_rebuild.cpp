/*
 * Turns an edit into a complete new stamp: box, angle, colour, label and opacity come from the
 * edit when it gives them, otherwise from the old dictionary. The new annotation is built
 * unrotated, then turned, and only then takes the old one's place, so a failed build returns with
 * the old stamp still on its page. The whole sequence runs inside one object-model edit.
 */
#include "annotations/stamp_rebuild.h"

#include <fmt/format.h>
#include <qpdf/QPDF.hh>

#include "annotations/annotation_dictionaries.h"
#include "annotations/appearance_streams.h"
#include "annotations/engine_annotation.h"
#include "annotations/rotation.h"
#include "annotations/stamp_appearance.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"

namespace {

constexpr float kFallbackSize = 20.0f;
constexpr pdf::Rgb kFallbackColour{185, 28, 28};

// The opacity a stamp keeps: its /CA when that is a number in [0, 1] (0 included: an invisible
// stamp stays invisible after a move), else the opacity of a new stamp.
float kept_opacity(QPDFObjectHandle stamp) {
    QPDFObjectHandle ca = stamp.getKey("/CA");
    // The type is tested first because a missing entry must not pass for the number 0, which is
    // kept as a real opacity.
    if (!ca.isInteger() && !ca.isReal()) return pdf::kNewStampOpacity;
    const double value = ca.getNumericValue();
    return value >= 0 && value <= 1 ? static_cast<float>(value) : pdf::kNewStampOpacity;
}

std::string label_of(QPDFObjectHandle stamp) {
    QPDFObjectHandle contents = stamp.getKey("/Contents");
    // A missing or non-string entry gives an empty label, and the rebuilt stamp is then a bare
    // tinted rectangle.
    return contents.isString() ? pdf::decode_text_string(contents.getStringValue()) : std::string();
}

// The result is only an upper limit, fallback included: the builder lowers it when the label is
// too wide for the new box.
float font_size_of(QPDFObjectHandle stamp) {
    QPDFObjectHandle da = stamp.getKey("/DA");
    if (!da.isString()) return kFallbackSize;
    return pdf::font_size_from_da(da.getStringValue()).value_or(kFallbackSize);
}

pdf::Status rebuild_stamp(QPDF& q, std::size_t page_index, std::size_t annotation, const pdf::AnnotationEdit& edit) {
    auto page = pdf::page_object(q, page_index);
    if (!page) return pdf::fail(pdf::page_not_found(page_index));
    auto id = pdf::annotation_id(q, page->getObjGen(), annotation);
    if (!id) return pdf::fail(id.error());
    QPDFObjectHandle old = q.getObject(*id);
    if (!old.isDictionary()) {
        return pdf::fail(pdf::AppError::from_object_model(
            fmt::format("objet de type Dictionary attendu, {} trouvé", old.getTypeName())));
    }
    // The old box is required even when the edit brings a new one, since the conversion below
    // starts from it.
    auto base = pdf::annotation_base_rect(old);
    if (!base) return pdf::fail(pdf::AppError::message("Tampon sans rectangle."));
    const float old_angle = pdf::annotation_rotation(old);
    const float angle = edit.rotation ? pdf::normalize_angle(*edit.rotation) : old_angle;
    // The edit's box is the outer one around the stamp at its present angle, so it is converted
    // with the old angle even if the same edit sets another.
    const pdf::Rect new_base = edit.rect ? pdf::unrotated_base_rect(*edit.rect, *base, old_angle) : *base;
    const pdf::Rgb colour =
        edit.color.value_or(pdf::read_colour_components(old.getKey("/C"), 0.0f).value_or(kFallbackColour));
    const std::string label = edit.contents.value_or(label_of(old));
    // The size read back is the one last used, perhaps already lowered to fit: a stamp never
    // grows its text back when its box is enlarged.
    auto built = pdf::build_stamp_annotation(q, new_base, label, colour, font_size_of(old),
                                             edit.opacity.value_or(kept_opacity(old)));
    if (!built) return pdf::fail(built.error());
    // Must come before the replacement, while `*built` still names the new annotation on its own.
    pdf::apply_annotation_rotation(q, *built, angle);
    return pdf::replace_annotation(q, *id, *built);
}

}  // namespace

namespace annotations {

pdf::Status update_stamp(Document& document, std::size_t page, std::size_t annotation,
                         const pdf::AnnotationEdit& edit) {
    // Checked before the edit opens, so a number that is not finite leaves the document untouched.
    if (!pdf::is_finite(edit)) return pdf::fail(pdf::invalid_number());
    return pdf::edit_object_model(document, [&](QPDF& q) { return rebuild_stamp(q, page, annotation, edit); });
}

}  // namespace annotations
