#include "annotations/rotation.h"

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

std::optional<float> number_of(QPDFObjectHandle object) {
    if (object.isInteger()) return static_cast<float>(object.getIntValue());
    if (object.isReal()) return static_cast<float>(object.getNumericValue());
    return std::nullopt;
}

}  // namespace

float normalize_angle(float degrees) {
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
        return Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Rect> annotation_base_rect(QPDFObjectHandle annotation) {
    try {
        if (!annotation.isDictionary()) return std::nullopt;
        if (auto base = rect_from_array(annotation.getKey("/ZXBase"))) return base;
        return rect_from_array(annotation.getKey("/Rect"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pdf
