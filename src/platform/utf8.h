#pragma once
// UTF-8, the program's one text encoding: decoding, checking and repairing it (file contents,
// paths and environment values arrive as bytes), and converting it to and from the code points,
// the UTF-16 of the engine and PDF strings, and Latin-1 bytes. Nothing here fails: an ill-formed
// or cut sequence (overlong forms, surrogates and values past U+10FFFF included) counts as one
// byte that stands for U+FFFD, so that decoding always moves on.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The code point of the sequence at byte `i` (below text.size()) and its length in bytes.
std::pair<char32_t, std::size_t> utf8_at(std::string_view text, std::size_t i);

// Whether `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, for display.
std::string to_utf8_lossy(std::string_view text);

// The number of characters (Unicode scalar values) of well-formed UTF-8: every byte but the
// continuation bytes.
std::size_t character_count(std::string_view utf8);

// Appends the UTF-8 form of `c`; surrogates and values past U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t c);

// UTF-8 to code points and back.
std::u32string utf8_to_utf32(std::string_view utf8);
std::string utf32_to_utf8(std::u32string_view text);

// UTF-8 to UTF-16 (native order). The result's data() is NUL-terminated: on this little-endian
// machine it is the UTF-16LE the engine's text setters take as FPDF_WIDESTRING.
std::u16string utf8_to_utf16(std::string_view utf8);
// UTF-16 (native order) to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);
// UTF-16 (native order) to code points, with the same rule.
std::u32string utf16_to_utf32(std::u16string_view utf16);

// Every byte as the character with the same code point (ISO 8859-1), in UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

}  // namespace platform
