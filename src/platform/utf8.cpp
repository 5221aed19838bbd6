/*
 * Converts text between UTF-8, UTF-16, UTF-32 and Latin-1, replacing what cannot be decoded
 * instead of failing. UTF-8 is decoded in one place, well_formed_at, which reports a bad sequence
 * as length 0. The checking and repairing functions act on that 0 directly, while the converters
 * go through utf8_at, which turns it into a one-byte step so that their loops end. Conversions to
 * UTF-8 from the other encodings pass each code point to append_utf8. No state is kept between
 * calls.
 */
#include "platform/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point and length of the well-formed sequence starting `text` (not empty), or length 0
// when it is ill-formed or cut.
std::pair<char32_t, std::size_t> well_formed_at(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    // C0 and C1 could only start overlong two-byte forms, so leaving them out here spares the
    // overlong test below a case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {kReplacement, 0};
    }
    // Must come before the loop, which reads text[k] up to length - 1 without another bounds
    // check.
    if (length > text.size()) return {kReplacement, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[k]);
        if ((next & 0xC0) != 0x80) return {kReplacement, 0};
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone does not exclude these: E0 80 80 gives 0, ED A0 80 gives the surrogate
    // 0xD800 and F4 90 80 80 gives 0x110000.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {kReplacement, 0};
    return {code, length};
}

}  // namespace

std::pair<char32_t, std::size_t> utf8_at(std::string_view text, std::size_t i) {
    const auto [code, length] = well_formed_at(text.substr(i));
    // Only one byte is consumed on failure, so a final E2 82 yields two U+FFFD, one for each byte.
    return length == 0 ? std::pair<char32_t, std::size_t>{kReplacement, 1} : std::pair{code, length};
}

namespace {

template <class Visit>
void for_each_code_point(std::string_view utf8, Visit visit) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [code, length] = utf8_at(utf8, i);
        visit(code);
        i += length;
    }
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = well_formed_at(text).second;
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string to_utf8_lossy(std::string_view text) {
    std::string out;
    // Only a starting size: a replaced byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = well_formed_at(text).second;
        if (length == 0) {
            out += "\uFFFD";
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

// Nothing is decoded, so on ill-formed text the count can differ from the length of utf8_to_utf32:
// a lone 0x80 counts 0 here but converts to one U+FFFD.
std::size_t character_count(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void append_utf8(std::string& out, char32_t c) {
    // Replaced before the size is chosen, so U+FFFD takes the three-byte branch and the last
    // branch gets nothing past U+10FFFF.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string utf8_to_utf32(std::string_view utf8) {
    std::u32string out;
    // An upper bound, as each code point consumes at least one byte.
    out.reserve(utf8.size());
    for_each_code_point(utf8, [&](char32_t code) { out += code; });
    return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

static_assert(std::endian::native == std::endian::little, "engine strings are UTF-16LE");

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for_each_code_point(utf8, [&](char32_t code) {
        if (code >= 0x10000) {
            // U+1F600 leaves v = 0xF600, whose upper ten bits give D83D and lower ten DE00.
            const char32_t v = code - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    });
    return out;
}

namespace {

// Calls `visit` with each code point of `utf16`; an unpaired surrogate is read as U+FFFD.
template <class Visit>
void for_each_utf16_code_point(std::u16string_view utf16, Visit visit) {
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            visit(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            // Steps over the low half just used; otherwise it would be visited again as an
            // unpaired surrogate.
            ++i;
        } else {
            visit(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : char32_t{unit});
        }
    }
}

}  // namespace

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for_each_utf16_code_point(utf16, [&](char32_t c) { append_utf8(out, c); });
    return out;
}

std::u32string utf16_to_utf32(std::u16string_view utf16) {
    std::u32string out;
    out.reserve(utf16.size());
    for_each_utf16_code_point(utf16, [&](char32_t c) { out.push_back(c); });
    return out;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 becomes C3 A9, whereas
    // a sign-extended value would end up as U+FFFD.
    for (const char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace platform
