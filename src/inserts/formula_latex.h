#pragma once
// The LaTeX text of a formula before it reaches the typesetter: the allow-list that keeps it
// mathematics and nothing else, and the source file built around it.
//
// A formula's text is untrusted: it is typed, and it is read back from the ZXLatex entry of any
// opened file and typeset again whenever such a formula is moved or recoloured. Only mathematics
// commands pass; anything that could read or write a file, run a program, define macros or change
// catcodes is refused before any typesetter runs.

#include <expected>
#include <string>
#include <string_view>

#include "pdf/colour.h"

namespace formula {

// Checks the text against the allow-list: known mathematics commands and environments, balanced
// braces, no "^^" character codes, no "$", "%" or "#", no control characters. The error is the
// reason, without the "LaTeX invalide : " prefix.
std::expected<void, std::string> check_latex(std::string_view latex);

// A comma between two digits ("3,14", "1 000,5") is a decimal comma: written "{,}" so that no
// space follows it. Any other comma stays punctuation.
std::string group_decimal_commas(std::string_view latex);

// The whole pdflatex source: the formula as display mathematics in a box of the given size (in
// PDF points) and colour, shipped out on a page as large as the box plus 1 point on every side.
std::string formula_source(std::string_view latex, float size, pdf::Rgb colour);

}  // namespace formula
