#pragma once
// What a formula annotation keeps so that it can be typeset again: its LaTeX text and its size.
// Read here, below the typesetting, because the annotations list and restyle formulas as well.

#include <optional>
#include <string>
#include <utility>

#include <qpdf/QPDFObjectHandle.hh>

namespace formula {

// The LaTeX text (decoded) and the size of a formula annotation; none for any other dictionary.
// A missing or non-numeric ZXSize reads as 18. Never throws.
std::optional<std::pair<std::string, float>> read_formula(QPDFObjectHandle annotation);

}  // namespace formula
