#pragma once
// The /NM values by which the program recognises the annotations it made itself. Their bytes are
// compared exactly: a marker written as a UTF-16 string is not the program's.

#include <string_view>

namespace pdf {

inline constexpr std::string_view kStampMarker = "vivedad-stamp";
inline constexpr std::string_view kTextBoxMarker = "vivedad-text";
inline constexpr std::string_view kShapeMarker = "zovazir-ovida";
inline constexpr std::string_view kFormulaMarker = "vivedad-formula";

}  // namespace pdf
