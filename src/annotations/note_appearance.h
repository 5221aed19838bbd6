#pragma once
// The appearance of a note (a Text annotation): the program draws the icon itself, a sheet with a
// folded corner and three lines, filled with the note's colour /C. Left to the engine and other
// readers, the icon of a note without an appearance comes in colours of their own (the engine
// draws it yellow whatever /C says), so the colour the user chose would show nowhere.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/colour.h"
#include "pdf/engine.h"
#include "pdf/page_elements.h"

namespace pdf {

// The subtype of `annotation` is /Text.
bool is_note(QPDFObjectHandle annotation);

// Gives the note dictionary `note` of `document` a new normal appearance from its /Rect, its /C
// (yellow when it has none) and its /CA; the object model's error when it has no rectangle.
Status write_note_appearance(QPDF& document, QPDFObjectHandle note);

// The same drawing set through the engine on a note it holds, at `rect` in `colour`, opaque.
Status set_note_appearance(FPDF_ANNOTATION note, const Rect& rect, Rgb colour);

}  // namespace pdf
