#pragma once
// The pieces every appearance the program writes for its own annotations shares: arrays of reals,
// the opacity graphics state /GS, the form XObject holding the drawing, and the default-appearance
// text /DA. Object-model values only; the caller owns the document they go into.

#include <initializer_list>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"

namespace pdf {

// A direct array of reals; the object model's error for a value that is not finite.
Result<QPDFObjectHandle> real_array(std::initializer_list<float> values);

// [r/255 g/255 b/255] as reals.
Result<QPDFObjectHandle> colour_components(Rgb colour);

// << /Type /ExtGState /CA opacity /ca opacity >>.
QPDFObjectHandle opacity_state(QPDFObjectHandle opacity);

// A new form XObject stream in `document` drawing `content` in the box [0 0 width height], with
// `resources`; no /Matrix (a rotation adds it later).
Result<QPDFObjectHandle> new_form(QPDF& document, const Bytes& content, float width, float height,
                                  QPDFObjectHandle resources);

// "/Helv 12.0 Tf 0.145 0.388 0.922 rg": the size with one decimal and each component (byte / 255)
// with three, from the exact single-precision values.
std::string default_appearance(float size, Rgb colour);

}  // namespace pdf
