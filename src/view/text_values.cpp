/*
 * Trims white space from both ends of UTF-8 text and turns paths into displayable text. Trimming
 * works on views and copies nothing, so the result must not outlive the text passed in.
 */
#include "view/text_values.h"

#include <array>

#include "platform/utf8.h"

namespace app {

namespace {

// White space: the ASCII spaces and line breaks, then the UTF-8 forms of the others.
constexpr std::array<std::string_view, 25> kSpaces = {
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Returns a length in bytes, not characters: 1 for a tab, 2 for a no-break space, 3 for U+3000.
// Zero ends the loop in trim, which is also how text made only of white space stops once empty.
std::size_t leading_space(std::string_view text) {
    for (std::string_view space : kSpaces) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

std::size_t trailing_space(std::string_view text) {
    for (std::string_view space : kSpaces) {
        if (text.ends_with(space)) return space.size();
    }
    return 0;
}

}  // namespace

std::string_view trim(std::string_view text) {
    while (std::size_t n = leading_space(text)) text.remove_prefix(n);
    while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
    return text;
}

std::string path_text(const std::filesystem::path& path) { return platform::to_utf8_lossy(path.native()); }

}  // namespace app
