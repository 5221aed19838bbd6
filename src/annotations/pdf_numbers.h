#pragma once
// Numbers as the program writes them into PDF dictionaries: the shortest decimal that reads back
// as the same 32-bit float, without exponent, trailing zeros or a point for whole values; -0 is
// written as 0. Infinities and NaN are never written: they are refused.

#include <optional>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"

namespace pdf {

// The text of `value`, or nothing when it is not finite.
std::optional<std::string> format_real(float value);

// A real object for `value`; an object-model error for a value that is not finite.
Result<QPDFObjectHandle> real_object(float value);

// `value` with -0 turned into 0 (for numbers handed to the engine, which writes them itself).
inline float without_negative_zero(float value) { return value == 0.0f ? 0.0f : value; }

}  // namespace pdf
