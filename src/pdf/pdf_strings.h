#pragma once
// Text as PDF files hold it: text strings, dates, the default-appearance font size, and the HTML
// escaping of the text export. Pure functions; none of them fails.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/bytes.h"

namespace pdf {

// A PDF text string object: pure ASCII stays as it is; anything else becomes FE FF followed by
// UTF-16BE (characters past U+FFFF as surrogate pairs).
QPDFObjectHandle text_string(std::string_view utf8);

// FE FF followed by the text in UTF-16BE, also for pure ASCII (bookmark titles).
Bytes utf16be_with_bom(std::string_view utf8);

// "D:YYYYMMDDHHmmSS" and the zone of a UTC time, "Z00'00'".
std::string format_pdf_date(std::chrono::system_clock::time_point utc);

// Escapes & < > " ' for HTML, the ampersand first so no entity is escaped twice.
std::string escape_html(std::string_view text);

// The font size of a default-appearance text ("/Helv 12 Tf 0 g" gives 12): the number before the
// first "Tf" token, or nothing; nothing too for a size that is not finite and positive.
std::optional<float> font_size_from_da(std::string_view da);

// The text with every `character` replaced by `replacement`.
std::string replace_char(std::string_view text, char32_t character, std::string_view replacement);

// True when the text holds a character other than the capitals A to Z.
bool has_non_capital(std::string_view text);

}  // namespace pdf
