#pragma once
// The appearance of the program's stamps: a short label in bold Helvetica on a light tint of its
// colour, written as a FreeText annotation with the marker /NM "vivedad-stamp" and the plain
// entries (/Contents, /C, /CA, /DA) from which it is rebuilt.

#include <string_view>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

namespace pdf {

// The opacity of a new stamp, and of a moved one whose own opacity cannot be read.
inline constexpr float kNewStampOpacity = 0.96f;

// Adds the appearance stream, then the annotation dictionary (unrotated, attached to no page), and
// returns the dictionary's identifier. The label is fitted to the box's width less 4 points a
// side, never above `font_size`. Fails, adding nothing reachable, for a value that is not finite.
Result<QPDFObjGen> build_stamp_annotation(QPDF& document, const Rect& rect, std::string_view label, Rgb colour,
                                          float font_size, float opacity);

}  // namespace pdf
