#pragma once
// The metrics of the standard Helvetica and Helvetica-Bold fonts, as text written in them is
// measured.

#include "text/rich_text.h"

namespace richtext {

// The advance in points of `c` written in the standard Helvetica family (Helvetica-Bold when the
// style is bold) at the style's size, letter spacing included. A character is measured as it is
// written: in its standard-font form (a ligature as its letters, an invisible joiner as nothing)
// and, where WinAnsiEncoding lacks it, as the question mark.
float helvetica_advance(char32_t c, const pdf::CharStyle& style);

// The width of one WinAnsiEncoding code in 1/1000 em; codes below 32 measure as the question mark.
int helvetica_code_width(unsigned char code, bool bold);

}  // namespace richtext
