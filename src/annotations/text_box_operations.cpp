/*
 * Runs the two edits on text boxes, each checking its numbers before it enters edit_object_model
 * and doing its work in the callback. An update either shifts the existing rectangles or builds a
 * new annotation, filling whatever the edit leaves unset from the old dictionary, and puts it in
 * the old one's place. Both edits compute with the unturned base rectangle and apply the rotation
 * after building, because the builders produce upright boxes.
 */
#include "annotations/text_box_operations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "annotations/annotation_dictionaries.h"
#include "annotations/appearance_streams.h"
#include "annotations/pdf_numbers.h"
#include "annotations/rotation.h"
#include "annotations/text_box.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/unicode_space.h"

// annotations::add_text_box, a new box of styled text, and annotations::update_text_box, a program-made
// text box rebuilt in one style with the changes in place of the old dictionary; one undo step
// each. A plain move keeps the appearance as it is.

namespace {

constexpr pdf::Rgb kDefaultTextColour{17, 24, 39};
// Sizes that differ by less than this are the same size: the box was only moved.
constexpr float kSameSize = 0.01f;
constexpr float kMinBoxWidth = 20.0f;
constexpr float kMinOpacity = 0.05f;

// Also true for an empty list, so adding no spans does nothing.
bool all_blank(const std::vector<pdf::StyledSpan>& spans) {
    return std::all_of(spans.begin(), spans.end(),
                       [](const pdf::StyledSpan& span) { return pdf::trim_unicode_space(span.text).empty(); });
}

pdf::Rgb text_colour(QPDFObjectHandle annotation) {
    return pdf::read_colour_components(annotation.getKey("/C"), 0.0f).value_or(kDefaultTextColour);
}

// A field that is set counts as a change even when it equals the old value. An editable property
// added to AnnotationEdit must be tested here too, or a move that also changes it would take the
// shift path and lose the change.
bool only_moves(const pdf::AnnotationEdit& edit, const std::optional<std::pair<float, std::uint8_t>>& settings) {
    return edit.rect && !edit.color && !edit.contents && !edit.width && !edit.opacity && !edit.rotation &&
           !edit.fill && !settings;
}

// Compares width and height only, never position. The tolerance absorbs float rounding, such as a
// width of 100.005 after a move against 100 before.
bool same_size(const pdf::Rect& a, const pdf::Rect& b) {
    return std::fabs((a.right - a.left) - (b.right - b.left)) < kSameSize &&
           std::fabs((a.top - a.bottom) - (b.top - b.bottom)) < kSameSize;
}

// Shifts the rectangle entries of a box moved without a change of size; the appearance maps
// onto /Rect by itself, so the styled drawing stays.
pdf::Status shift(QPDFObjectHandle annotation, const pdf::Rect& old_base, const pdf::Rect& new_base) {
    // Both entries move by the same offset, taken from the base rectangles, so /Rect keeps its
    // place relative to /ZXBase even when the box is turned and the two differ.
    const float dx = new_base.left - old_base.left;
    const float dy = new_base.bottom - old_base.bottom;
    for (const char* key : {"/Rect", "/ZXBase"}) {
        auto rect = pdf::rect_from_array(annotation.getKey(key));
        // An entry that cannot be read as a rectangle is left as it is.
        if (!rect) continue;
        auto moved = pdf::real_array({rect->left + dx, rect->bottom + dy, rect->right + dx, rect->top + dy});
        if (!moved) return pdf::fail(moved.error());
        annotation.replaceKey(key, *moved);
    }
    return {};
}

pdf::Status rebuild_text_box(QPDF& q, std::size_t page, std::size_t index, const pdf::AnnotationEdit& edit,
                             const std::optional<std::pair<float, std::uint8_t>>& settings) {
    auto page_object = pdf::page_object(q, page);
    if (!page_object) return pdf::fail(pdf::page_not_found(page));
    auto id = pdf::annotation_id(q, page_object->getObjGen(), index);
    if (!id) return pdf::fail(id.error());
    QPDFObjectHandle old = q.getObject(*id);
    if (!old.isDictionary()) {
        return pdf::fail(pdf::AppError::from_object_model(
            fmt::format("objet de type Dictionary attendu, {} trouvé", old.getTypeName())));
    }
    // Rejects annotations without the marker before anything in the document is changed.
    auto info = pdf::read_text_box(old.shallowCopy());
    if (!info) return pdf::fail(pdf::AppError::message("Ce n'est pas un texte libre."));
    auto old_base = pdf::annotation_base_rect(old);
    if (!old_base) return pdf::fail(pdf::AppError::message("Texte libre sans rectangle."));
    const float old_angle = pdf::annotation_rotation(old);
    const float angle = edit.rotation ? pdf::normalize_angle(*edit.rotation) : old_angle;
    // The requested rectangle is converted with the old angle, even when the same edit sets a new
    // rotation.
    const pdf::Rect base = edit.rect ? pdf::unrotated_base_rect(*edit.rect, *old_base, old_angle) : *old_base;
    // Must precede the build, which draws in one style and would flatten a box with several.
    if (only_moves(edit, settings) && same_size(base, *old_base)) return shift(old, *old_base, base);

    // The fill is optional twice over: an unset outer value keeps the old fill, while a set but
    // empty one removes it.
    auto built = pdf::build_text_box(q, base, edit.contents.value_or(info->text), edit.color.value_or(text_colour(old)),
                                     settings ? settings->first : info->font_size,
                                     settings ? settings->second : info->alignment, edit.opacity.value_or(info->opacity),
                                     edit.width.value_or(info->border_width), edit.fill.value_or(info->fill));
    if (!built) return pdf::fail(built.error());
    // Needed even when the angle has not changed, since the new box starts upright.
    pdf::apply_annotation_rotation(q, *built, angle);
    return pdf::replace_annotation(q, *id, *built, pdf::KeptKeys::Foreign);
}

// Places a new, unturned box so that turning it by `degrees` about its centre leaves its upper-left
// corner (as the text reads) at (x, top).
pdf::Status turn_about_corner(QPDFObjectHandle box, float x, float top, float degrees) {
    auto base = pdf::annotation_base_rect(box);
    if (!base) return pdf::fail(pdf::AppError::message("Texte libre sans rectangle."));
    const double w = base->right - base->left, h = base->top - base->bottom;
    const double angle = degrees * std::numbers::pi / 180.0;
    // The centre is the corner minus the turned offset (-w/2, h/2). For a box of 100 by 20 at (50,
    // 700) turned by 90 degrees, the centre is (60, 750); turning about it brings the upper-left
    // corner back to (50, 700).
    const double cx = x + std::cos(angle) * w / 2 + std::sin(angle) * h / 2;
    const double cy = top + std::sin(angle) * w / 2 - std::cos(angle) * h / 2;
    const pdf::Rect centred{static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2),
                            static_cast<float>(cx + w / 2), static_cast<float>(cy + h / 2)};
    return shift(box, *base, centred);
}

}  // namespace

namespace annotations {

pdf::Status update_text_box(Document& document, std::size_t page, std::size_t index, const pdf::AnnotationEdit& edit,
                            std::optional<std::pair<float, std::uint8_t>> settings) {
    if (!pdf::is_finite(edit) || (settings && !std::isfinite(settings->first))) {
        return pdf::fail(pdf::invalid_number());
    }
    return pdf::edit_object_model(document, [&](QPDF& q) { return rebuild_text_box(q, page, index, edit, settings); });
}

pdf::Result<bool> add_text_box(Document& document, std::size_t page, float x, float top, float width,
                               const std::vector<pdf::StyledSpan>& spans, pdf::TextAlign alignment, float opacity,
                               float turn) {
    // Comes before the number checks, so blank text gives false even when a size or position is
    // not finite.
    if (all_blank(spans)) return false;
    const bool finite_sizes = std::all_of(spans.begin(), spans.end(), [](const pdf::StyledSpan& span) {
        return std::isfinite(span.style.size) && std::isfinite(span.style.letter_spacing);
    });
    // Only an infinite width is refused here; NaN passes and becomes the minimum width below.
    if (!std::isfinite(x) || !std::isfinite(top) || std::isinf(width) || !std::isfinite(opacity) || !finite_sizes ||
        !std::isfinite(turn)) {
        return pdf::fail(pdf::invalid_number());
    }
    // NaN needs its own case, because std::max would return it: every comparison with NaN is
    // false.
    const float box_width = std::isnan(width) ? kMinBoxWidth : std::max(width, kMinBoxWidth);
    const float clamped_opacity = std::clamp(opacity, kMinOpacity, 1.0f);
    auto done = pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        auto page_object = pdf::page_object(q, page);
        if (!page_object) return pdf::fail(pdf::page_not_found(page));
        auto built = pdf::build_rich_text_box(q, x, top, box_width, spans, alignment, clamped_opacity, std::nullopt);
        if (!built) return pdf::fail(built.error());
        if (turn != 0) {
            // The box is placed while still unturned, since the centre is computed from its
            // upright width and height; the rotation follows.
            if (auto turned = turn_about_corner(q.getObject(*built), x, top, turn); !turned) return turned;
            pdf::apply_annotation_rotation(q, *built, turn);
        }
        // Attached last, so a failed step before it leaves the page without the box.
        return pdf::add_annotation_to_page(q, page_object->getObjGen(), *built);
    });
    if (!done) return pdf::fail(done.error());
    return true;
}

}  // namespace annotations
