#pragma once
// Unicode white space, as every text the program takes from a user or a file is trimmed by it:
// names, titles, addresses, search queries, settings.

#include <string>
#include <string_view>

namespace pdf {

// Whether Unicode counts `character` as white space, which needs no outline to be drawn.
bool is_unicode_white_space(char32_t character);

// `text` (UTF-8) without the Unicode white space at both ends: a view into `text`, whose bytes are
// kept as they are (invalid sequences included).
std::string_view trim_unicode_space(std::string_view text);
// The same for UTF-16 text.
std::u16string trim_unicode_space(std::u16string_view text);

}  // namespace pdf
