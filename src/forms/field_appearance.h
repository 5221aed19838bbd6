#pragma once
// The appearance streams of the fields the program makes: a white box with a grey border, the
// tick of a check box, one line of text, the button of a combo box, the rows of a list box. They
// use the one font resource Helv (Helvetica, WinAnsiEncoding); text is neither measured nor cut.

#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include "pdf/content.h"

namespace fields {

// A new Type1 Helvetica font object with WinAnsiEncoding.
QPDFObjGen add_helvetica(QPDF& document);

// A new form XObject of bounding box 0 0 w h drawing `operations`, with Helv bound to `font`.
QPDFObjGen appearance_form(QPDF& document, float w, float h, const std::vector<pdf::ContentOperation>& operations,
                           QPDFObjGen font);

// The field frame: white background, 1-point grey border half a point inside the box.
std::vector<pdf::ContentOperation> frame_operations(float w, float h);

// The frame with a black two-segment tick: a checked check box.
std::vector<pdf::ContentOperation> checked_operations(float w, float h);

// The on and off appearances of a check box (frame with tick, frame alone), each a new form
// XObject of bounding box 0 0 w h. They draw no text, so they need no font.
struct CheckAppearances {
    QPDFObjGen on;
    QPDFObjGen off;
};
CheckAppearances add_check_appearances(QPDF& document, float w, float h);

}  // namespace fields
