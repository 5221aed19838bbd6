#pragma once
// How the program records the rotation of its own annotations: the angle in degrees in /ZXRot and
// the unrotated rectangle in /ZXBase. Reading only; none of these fails or throws.

#include <optional>

#include <qpdf/QPDFObjectHandle.hh>

#include "annotations/annotation_types.h"

namespace pdf {

// The angle brought into (−180, 180]; magnitudes below 0.05 become 0 (370 → 10, −180 → 180).
float normalize_angle(float degrees);

// The normalised /ZXRot of an annotation dictionary; 0 when absent or not a number.
float annotation_rotation(QPDFObjectHandle annotation);

// A direct array of exactly four numbers as a normalised rectangle, else nothing.
std::optional<Rect> rect_from_array(QPDFObjectHandle object);

// The unrotated rectangle: /ZXBase when it is a rectangle, else /Rect, else nothing.
std::optional<Rect> annotation_base_rect(QPDFObjectHandle annotation);

}  // namespace pdf
