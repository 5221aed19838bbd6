#include "inserts/upright.h"

#include "annotations/rotation.h"

namespace pdf {

float upright_annotation_angle(QPDFObjectHandle page) {
    try {
        QPDFObjectHandle rotate = page.getKey("/Rotate");
        if (!rotate.isInteger()) return 0;
        // The page turns its content clockwise by /Rotate; /ZXRot turns the appearance
        // counter-clockwise in page space, so the same angle puts it back upright.
        const long long quarter = ((rotate.getIntValue() % 360) + 360) % 360;
        return normalize_angle(static_cast<float>(quarter));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace pdf
