#include "pdf/text_encoding.h"

#include <vector>

#include "platform/utf8.h"

namespace pdf {

std::uint8_t win_ansi_code(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
    struct Mapping {
        char32_t c;
        std::uint8_t code;
    };
    // Windows-1252's characters at 128-159, and the minus sign drawn as the en dash.
    static constexpr Mapping kHigh[] = {
        {0x20AC, 128}, {0x201A, 130}, {0x0192, 131}, {0x201E, 132}, {0x2026, 133}, {0x2020, 134},
        {0x2021, 135}, {0x02C6, 136}, {0x2030, 137}, {0x0160, 138}, {0x2039, 139}, {0x0152, 140},
        {0x017D, 142}, {0x2018, 145}, {0x2019, 146}, {0x201C, 147}, {0x201D, 148}, {0x2022, 149},
        {0x2013, 150}, {0x2014, 151}, {0x02DC, 152}, {0x2122, 153}, {0x0161, 154}, {0x203A, 155},
        {0x0153, 156}, {0x017E, 158}, {0x0178, 159}, {0x2212, 150},
    };
    for (const auto& m : kHigh) {
        if (m.c == c) return m.code;
    }
    return '?';
}

std::string encode_win_ansi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : platform::utf8_to_utf32(utf8)) out += static_cast<char>(win_ansi_code(c));
    return out;
}

std::u32string standard_font_form(char32_t c) {
    switch (c) {
    case 0x2010:  // hyphen
    case 0x2011:  // non-breaking hyphen
        return U"-";
    case 0x2012:  // figure dash
        return U"\u2013";
    case 0x2015:  // horizontal bar
        return U"\u2014";
    case 0x200B:  // zero width space
    case 0x200C:  // zero width non-joiner
    case 0x200D:  // zero width joiner
    case 0x2060:  // word joiner
    case 0xFEFF:  // zero width no-break space (byte order mark)
        return U"";
    case 0x202F:  // narrow no-break space
    case 0x205F:  // medium mathematical space
        return U"\u00A0";
    case 0xFB00: return U"ff";
    case 0xFB01: return U"fi";
    case 0xFB02: return U"fl";
    case 0xFB03: return U"ffi";
    case 0xFB04: return U"ffl";
    case 0xFB05:  // long s t
    case 0xFB06: return U"st";
    default: break;
    }
    if (c >= 0x2000 && c <= 0x200A) return U"\u00A0";  // the typographic spaces
    return std::u32string(1, c);
}

std::string standard_font_text(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : platform::utf8_to_utf32(utf8)) {
        for (const char32_t form : standard_font_form(c)) platform::append_utf8(out, form);
    }
    return out;
}

std::string engine_text(const std::function<unsigned long(void* buffer, unsigned long size)>& read) {
    const unsigned long needed = read(nullptr, 0);
    if (needed < 2) return {};
    std::vector<char16_t> buffer((needed + 1) / 2, u'\0');
    const unsigned long size = static_cast<unsigned long>(buffer.size() * 2);
    if (read(buffer.data(), size) > size) return {};  // grew between the two calls
    std::u16string_view text(buffer.data(), buffer.size());
    if (const auto end = text.find(u'\0'); end != std::u16string_view::npos) text = text.substr(0, end);
    return platform::utf16_to_utf8(text);
}

}  // namespace pdf
