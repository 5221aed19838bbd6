#pragma once
// The few UTF-8 steps the annotation code needs beyond pdf/text_encoding.h and platform/utf8.h.
// Never fail.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace pdf {

// The code point of the UTF-8 sequence at byte `i` and its length in bytes; a malformed or cut
// sequence gives U+FFFD for one byte.
std::pair<char32_t, std::size_t> utf8_at(std::string_view text, std::size_t i);

// Every byte as the character with the same code point (ISO 8859-1), in UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

}  // namespace pdf
