#pragma once
// How the program records the rotation of its own annotations: the angle in degrees in /ZXRot, the
// unrotated rectangle in /ZXBase, /Rect as the bounding box of the turned base, and the appearance
// stream's /Matrix turning the drawing. Readers and the one writer; none of these fails or throws.
//
// Every updater of a rotatable annotation follows one protocol: read the old angle and base,
// derive the new base from a new outer box with unrotated_base_rect (at the old angle), build the
// annotation afresh and unrotated on it, then apply_annotation_rotation with the new angle.

#include <optional>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "annotations/annotation_types.h"
#include "pdf/app_error.h"

namespace pdf {

// The change set handed to the updater of a program-made annotation; an absent field keeps what
// the annotation has.
struct AnnotationEdit {
    std::optional<Rect> rect;                 // new outer box as displayed (its /Rect)
    std::optional<Rgb> color;
    std::optional<std::string> contents;      // an empty text is a value
    std::optional<float> width;               // already clamped by the caller
    std::optional<float> opacity;             // already clamped by the caller
    std::optional<float> rotation;            // absolute angle in degrees
    std::optional<std::optional<Rgb>> fill;   // text boxes: keep, no fill, or a colour
};

// True when every number the change set holds is finite: nothing else may reach a file.
bool is_finite(const AnnotationEdit& edit);

// "Valeur numérique invalide.": a change holding a number that is not finite.
pdf::AppError invalid_number();

// The angle brought into (−180, 180]; magnitudes below 0.05 become 0 (370 → 10, −180 → 180).
float normalize_angle(float degrees);

// The normalised /ZXRot of an annotation dictionary; 0 when absent or not a number.
float annotation_rotation(QPDFObjectHandle annotation);

// A direct array of exactly four numbers as a normalised rectangle, else nothing.
std::optional<Rect> rect_from_array(QPDFObjectHandle object);

// The unrotated rectangle: /ZXBase when it is a rectangle, else /Rect, else nothing.
std::optional<Rect> annotation_base_rect(QPDFObjectHandle annotation);

// The axis-aligned bounding box of `base` turned by `degrees` about its own centre.
Rect rotated_bounds(const Rect& base, float degrees);

// The unrotated rectangle whose turned bounding box at `degrees` (the angle the annotation had
// while it was dragged) is `outer`. Near 45° and where the exact solve gives a side under 1 point,
// the old base's proportions are kept and the area matched.
Rect unrotated_base_rect(const Rect& outer, const Rect& old_base, float degrees);

// Turns the annotation dictionary `annotation` to the absolute angle `degrees`: /Rect, /ZXBase,
// /ZXRot and its normal appearance's /Matrix. An angle that normalises to 0 changes nothing, nor
// does a missing dictionary or base rectangle; an appearance that is not a referenced stream only
// loses the /Matrix step. Silent by design: callers have already checked what they need.
void apply_annotation_rotation(QPDF& document, QPDFObjGen annotation, float degrees);

}  // namespace pdf
