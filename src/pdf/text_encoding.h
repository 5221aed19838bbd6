#pragma once
// Conversions between the program's UTF-8 text and the UTF-16 the engine and PDF strings use.

#include <functional>
#include <string>
#include <string_view>

namespace pdf {

// UTF-8 to UTF-16 (native order); malformed sequences become U+FFFD. The result's data() is
// NUL-terminated UTF-16LE: pass it to the engine's text setters as FPDF_WIDESTRING.
std::u16string utf8_to_utf16(std::string_view utf8);

// UTF-16 (native order) to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);

// Reads a text the engine returns as UTF-16LE through the usual two calls: `read(buffer, size)`
// answers the byte length it needs (terminator included) and fills the buffer when it is large
// enough. A zero answer gives an empty text. Must not be called from inside an engine callback.
std::string engine_text(const std::function<unsigned long(void* buffer, unsigned long size)>& read);

}  // namespace pdf
