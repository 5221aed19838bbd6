#pragma once
// The pieces every appearance the program writes for its own annotations shares: arrays of reals,
// the opacity graphics state /GS, the form XObject holding the drawing, and the default-appearance
// text /DA. Object-model values only; the caller owns the document they go into.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"
#include "pdf/page_elements.h"

namespace pdf {

// A direct array of reals; the object model's error for a value that is not finite.
Result<QPDFObjectHandle> real_array(std::initializer_list<float> values);

// [r/255 g/255 b/255] as reals.
Result<QPDFObjectHandle> colour_components(Rgb colour);

// << /Type /ExtGState /CA opacity /ca opacity >>.
QPDFObjectHandle opacity_state(QPDFObjectHandle opacity);

// The colour of a direct array of exactly three components, each clamped to 0 … 1 and rounded to
// a byte; an element that is not a number counts as `other`. Nothing for any other object.
std::optional<Rgb> read_colour_components(QPDFObjectHandle array, float other);

// A new form XObject stream in `document` drawing `content` in the box [0 0 width height], with
// `resources`; no /Matrix (a rotation adds it later).
Result<QPDFObjectHandle> new_form(QPDF& document, const Bytes& content, float width, float height,
                                  QPDFObjectHandle resources);

// << /Type /Font /Subtype /Type1 /BaseFont base_font /Encoding /WinAnsiEncoding >>: one of the
// standard fonts, no font program embedded ("/Helvetica-Bold").
QPDFObjectHandle standard_font(std::string_view base_font);

// << /Font fonts /ExtGState << /GS opacity_state(opacity) >> >>: the resources of a text appearance.
QPDFObjectHandle text_resources(QPDFObjectHandle fonts, QPDFObjectHandle opacity);

// What the FreeText annotations the program draws itself (text boxes, stamps) hold in common.
struct FreeTextEntries {
    Rect rect;                 // written unchanged
    std::string_view text;     // /Contents, UTF-8
    std::string_view marker;   // /NM
    std::string_view subject;  // /Subj
    QPDFObjectHandle opacity;  // /CA
    Rgb colour;                // /C
    float font_size = 12;      // for /DA with the colour
    QPDFObjectHandle form;     // the normal appearance
};

// << /Type /Annot /Subtype /FreeText /Rect /Contents /NM /Subj /F 4 /CA /C /DA /AP << /N form >> >>,
// a direct dictionary the caller completes; the object model's error for a rectangle that is not
// finite.
Result<QPDFObjectHandle> free_text_dictionary(const FreeTextEntries& entries);

// "/Helv 12.0 Tf 0.145 0.388 0.922 rg": the size with one decimal and each component (byte / 255)
// with three, from the exact single-precision values.
std::string default_appearance(float size, Rgb colour);

}  // namespace pdf
