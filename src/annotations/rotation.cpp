/*
 * Reads and writes the rotation kept in an annotation's dictionary, and does the arithmetic
 * between a box and the bounds of that box turned about its centre. The readers give 0 or nothing
 * for entries they cannot use, catching what the object model throws. rotated_bounds goes from the
 * base to the outer box and unrotated_base_rect goes back, both keeping the centre.
 * apply_annotation_rotation ties the parts together: it normalises the angle, reads the base,
 * computes the turned bounds and writes them with the matching matrix.
 */
#include "annotations/rotation.h"

#include <algorithm>
#include <cmath>

#include "annotations/pdf_numbers.h"

namespace pdf {

namespace {

std::optional<float> number_of(QPDFObjectHandle object) {
    if (object.isInteger()) return static_cast<float>(object.getIntValue());
    if (object.isReal()) return static_cast<float>(object.getNumericValue());
    return std::nullopt;
}

}  // namespace

float normalize_angle(float degrees) {
    // fmod keeps the sign of its operand, so a lies strictly between −360 and 360 and one
    // correction is enough: 270 becomes −90, −190 becomes 170. An infinite angle gives NaN here.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) {
        a -= 360.0f;
    } else if (a <= -180.0f) {
        a += 360.0f;
    }
    // Also turns a NaN into no rotation rather than carrying it into every later computation.
    if (!(std::fabs(a) >= 0.05f)) return 0.0f;
    return a;
}

float annotation_rotation(QPDFObjectHandle annotation) {
    try {
        if (!annotation.isDictionary()) return 0.0f;
        auto angle = number_of(annotation.getKey("/ZXRot"));
        return angle ? normalize_angle(*angle) : 0.0f;
    } catch (const std::exception&) {
        return 0.0f;
    }
}

std::optional<Rect> rect_from_array(QPDFObjectHandle object) {
    try {
        // A reference is not followed: the program always writes these arrays directly.
        if (object.isIndirect() || !object.isArray() || object.getArrayNItems() != 4) return std::nullopt;
        float v[4];
        for (int i = 0; i < 4; ++i) {
            auto n = number_of(object.getArrayItem(i));
            if (!n) return std::nullopt;
            v[i] = *n;
        }
        // The array may name any two opposite corners: [110 50 10 10] comes back as left 10,
        // bottom 10, right 110, top 50.
        return Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Rect> annotation_base_rect(QPDFObjectHandle annotation) {
    try {
        if (!annotation.isDictionary()) return std::nullopt;
        // The stored base has to win over /Rect: once an annotation is turned, /Rect is the outer
        // box, and taking that as the base would give a wrong size at the next rotation.
        if (auto base = rect_from_array(annotation.getKey("/ZXBase"))) return base;
        return rect_from_array(annotation.getKey("/Rect"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pdf

namespace pdf {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Below this |cos² − sin²| (near 45°) the exact solve is ill-conditioned.
constexpr float kMinDeterminant = 0.05f;
constexpr float kMinSolvedSide = 1.0f;
constexpr float kMinTurnedArea = 0.01f;

Rect centred(float cx, float cy, float width, float height) {
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    return {std::min(cx - hw, cx + hw), std::min(cy - hh, cy + hh), std::max(cx - hw, cx + hw),
            std::max(cy - hh, cy + hh)};
}

}  // namespace

bool is_finite(const AnnotationEdit& edit) {
    const auto finite_rect = [](const Rect& r) {
        return std::isfinite(r.left) && std::isfinite(r.bottom) && std::isfinite(r.right) && std::isfinite(r.top);
    };
    const auto finite = [](const std::optional<float>& v) { return !v || std::isfinite(*v); };
    return (!edit.rect || finite_rect(*edit.rect)) && finite(edit.width) && finite(edit.opacity) &&
           finite(edit.rotation);
}

pdf::AppError invalid_number() { return pdf::AppError::message("Valeur numérique invalide."); }

Rect rotated_bounds(const Rect& base, float degrees) {
    const float r = degrees * kDegreesToRadians;
    const float s = std::sin(r);
    const float c = std::cos(r);
    const float w = std::max(base.right - base.left, 0.0f);
    const float h = std::max(base.top - base.bottom, 0.0f);
    const float cx = (base.left + base.right) * 0.5f;
    const float cy = (base.bottom + base.top) * 0.5f;
    // Half extents of the turned box: 100 × 40 at 30° gives 0.866·100 + 0.5·40 ≈ 106.6 wide and
    // 0.5·100 + 0.866·40 ≈ 84.6 high. The absolute values make the result the same for either
    // direction of turning.
    const float hw = (std::fabs(c) * w + std::fabs(s) * h) * 0.5f;
    const float hh = (std::fabs(s) * w + std::fabs(c) * h) * 0.5f;
    return {std::min(cx - hw, cx + hw), std::min(cy - hh, cy + hh), std::max(cx - hw, cx + hw),
            std::max(cy - hh, cy + hh)};
}

Rect unrotated_base_rect(const Rect& outer, const Rect& old_base, float degrees) {
    if (degrees == 0.0f) return outer;
    const float r = degrees * kDegreesToRadians;
    const float s = std::sin(r);
    const float c = std::cos(r);
    // Inverts the two sums of rotated_bounds, W = |c|w + |s|h and H = |s|w + |c|h, whose
    // determinant is d. At 30° d is 0.5, and an outer 106.6 × 84.6 leads back to 100 × 40. The
    // sign of d matters: at 90° it is −1 and the divisions simply swap the sides.
    const float d = c * c - s * s;
    const float width = std::max(outer.right - outer.left, 0.0f);
    const float height = std::max(outer.top - outer.bottom, 0.0f);
    const float cx = (outer.left + outer.right) * 0.5f;
    const float cy = (outer.bottom + outer.top) * 0.5f;
    if (std::fabs(d) > kMinDeterminant) {
        const float w = (std::fabs(c) * width - std::fabs(s) * height) / d;
        const float h = (std::fabs(c) * height - std::fabs(s) * width) / d;
        // An outer box can be too flat to enclose any rectangle at this angle: 100 × 10 at 30°
        // solves to a height of about −82.7, so control falls through to the proportional
        // estimate.
        if (w >= kMinSolvedSide && h >= kMinSolvedSide) return centred(cx, cy, w, h);
    }
    const Rect turned = rotated_bounds(old_base, degrees);
    const float area = std::max(std::max(turned.right - turned.left, 0.0f) * std::max(turned.top - turned.bottom, 0.0f),
                                kMinTurnedArea);
    // Area grows with the square of the scale, hence the root. An old base of 100 × 40 at 45° has
    // a turned box of about 99 × 99; an outer box of 198 × 198 has four times that area, so k is 2
    // and the result 200 × 80. The floor on the area avoids a division by zero for a collapsed old
    // base.
    const float k = std::sqrt(width * height / area);
    const float w = std::max(old_base.right - old_base.left, 0.0f) * k;
    const float h = std::max(old_base.top - old_base.bottom, 0.0f) * k;
    return centred(cx, cy, w, h);
}

void apply_annotation_rotation(QPDF& document, QPDFObjGen annotation, float degrees) {
    const float angle = normalize_angle(degrees);
    if (angle == 0.0f) return;
    try {
        QPDFObjectHandle dictionary = document.getObject(annotation);
        if (!dictionary.isDictionary()) return;
        const std::optional<Rect> base = annotation_base_rect(dictionary);
        if (!base) return;
        const float r = angle * kDegreesToRadians;
        const float s = std::sin(r);
        const float c = std::cos(r);
        const Rect turned = rotated_bounds(*base, angle);

        // Every value is made before anything is written, so that a number that cannot be written
        // leaves the dictionary as it was.
        const auto array_of = [](std::initializer_list<float> values) -> std::optional<QPDFObjectHandle> {
            QPDFObjectHandle array = QPDFObjectHandle::newArray();
            for (float v : values) {
                auto real = real_object(v);
                if (!real) return std::nullopt;
                array.appendItem(*real);
            }
            return array;
        };
        // A pure rotation without translation: a PDF viewer fits the transformed /BBox onto /Rect,
        // which supplies the position. The bounds written as /Rect must come from the same angle,
        // or the drawing would be stretched.
        auto matrix = array_of({c, s, -s, c, 0.0f, 0.0f});
        auto rect = array_of({turned.left, turned.bottom, turned.right, turned.top});
        auto base_array = array_of({base->left, base->bottom, base->right, base->top});
        auto rotation = real_object(angle);
        if (!matrix || !rect || !base_array || !rotation) return;

        QPDFObjectHandle appearances = dictionary.getKey("/AP");
        if (appearances.isDictionary()) {
            QPDFObjectHandle normal = appearances.getKey("/N");
            if (normal.isIndirect() && normal.isStream()) normal.getDict().replaceKey("/Matrix", *matrix);
        }
        dictionary.replaceKey("/Rect", *rect);
        dictionary.replaceKey("/ZXBase", *base_array);
        dictionary.replaceKey("/ZXRot", *rotation);
    } catch (const std::exception&) {
        // Damage met on the way leaves the rotation unwritten, as a missing key would.
    }
}

}  // namespace pdf
