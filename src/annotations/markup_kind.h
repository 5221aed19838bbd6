#pragma once

#include <cstdint>

namespace pdf {

// The four text-markup annotations the program creates over text.
enum class MarkupKind : std::uint8_t { Highlight, Underline, StrikeOut, Squiggly };

}  // namespace pdf
