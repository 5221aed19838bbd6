#include "pdf/unicode_space.h"

#include "platform/utf8.h"

namespace pdf {

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, length] = platform::utf8_at(text, begin);
        if (!is_unicode_white_space(c)) break;
        begin += length;
    }
    // The end of the last character that is not white space, found walking forward once.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const auto [c, length] = platform::utf8_at(text, i);
        i += length;
        if (!is_unicode_white_space(c)) end = i;
    }
    return text.substr(begin, end - begin);
}

std::u16string trim_unicode_space(std::u16string_view text) {
    // Every white-space character lies in the basic plane: trimming code units is enough.
    const auto space = [](char16_t unit) { return is_unicode_white_space(unit); };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    return std::u16string(text.substr(begin, end - begin));
}

}  // namespace pdf
