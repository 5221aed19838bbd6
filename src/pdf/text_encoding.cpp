#include "pdf/text_encoding.h"

#include <bit>
#include <vector>

namespace pdf {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at `i` and advances past it; malformed input gives U+FFFD and
// advances by one byte, so that decoding always makes progress.
char32_t decode_utf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += extra + 1;
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

static_assert(std::endian::native == std::endian::little, "engine strings are UTF-16LE");

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = decode_utf8(utf8, i);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, kReplacement);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

std::u32string utf8_to_utf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out += decode_utf8(utf8, i);
    return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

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
    for (std::size_t i = 0; i < utf8.size();) out += static_cast<char>(win_ansi_code(decode_utf8(utf8, i)));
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
    for (std::size_t i = 0; i < utf8.size();) {
        for (const char32_t c : standard_font_form(decode_utf8(utf8, i))) append_utf8(out, c);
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
    return utf16_to_utf8(text);
}

}  // namespace pdf
