#pragma once
// The one-byte WinAnsiEncoding of the standard fonts, the look-alikes those fonts write for the
// characters the encoding lacks, and the engine's UTF-16 text read back as UTF-8 (UTF-8 itself is
// platform/utf8.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pdf {

// The WinAnsiEncoding code of `c`: U+0020-U+007E and U+00A0-U+00FF are their own code, the
// characters Windows-1252 places at 128-159 that code, the minus sign U+2212 the en dash's 150;
// everything else (controls and U+007F included) the question mark, 63.
std::uint8_t win_ansi_code(char32_t c);

// The text in WinAnsiEncoding, exactly one byte per character. Never fails.
std::string encode_win_ansi(std::string_view utf8);

// What a standard (WinAnsi) font writes for `c`: a look-alike the encoding has for the hyphens,
// dashes, spaces and ligatures it lacks (U+2010 -> "-", U+2009 -> no-break space, U+FB01 -> "fi"),
// nothing for the invisible joiners and marks (U+200B-U+200D, U+2060, U+FEFF), else `c` itself.
std::u32string standard_font_form(char32_t c);

// `standard_font_form` of every character of a UTF-8 text, as UTF-8.
std::string standard_font_text(std::string_view utf8);

// Reads a text the engine returns as UTF-16LE through the usual two calls: `read(buffer, size)`
// answers the byte length it needs (terminator included) and fills the buffer when it is large
// enough. A zero answer gives an empty text. Must not be called from inside an engine callback.
std::string engine_text(const std::function<unsigned long(void* buffer, unsigned long size)>& read);

}  // namespace pdf
