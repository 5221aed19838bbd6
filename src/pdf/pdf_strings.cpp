/*
 * Converts between UTF-8 text and the forms PDF objects and exported HTML need, and reads a font
 * size back out of a default-appearance string. Both UTF-16 producers share one encoder, so their
 * byte order and marker cannot drift apart. The functions hold no state, and input that yields no
 * usable font size gives an empty optional rather than an error.
 */
#include "pdf/pdf_strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/utf8.h"

namespace pdf {

namespace {

bool is_pure_ascii(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string utf16be_with_bom_text(std::string_view utf8) {
    const std::u16string units = platform::utf8_to_utf16(utf8);
    std::string out = "\xFE\xFF";
    out.reserve(2 + units.size() * 2);
    for (char16_t unit : units) {
        // High byte first, whatever the machine's own byte order: U+00E9 is written as 00 E9.
        out += static_cast<char>(unit >> 8);
        out += static_cast<char>(unit & 0xFF);
    }
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::vector<std::string_view> split_whitespace(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_space(text[i])) ++i;
        // Trailing whitespace leaves an empty run here, which is not a token. The tokens are views
        // into the caller's text and must not outlive it.
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

}  // namespace

QPDFObjectHandle text_string(std::string_view utf8) {
    if (is_pure_ascii(utf8)) return QPDFObjectHandle::newString(std::string(utf8));
    return QPDFObjectHandle::newString(utf16be_with_bom_text(utf8));
}

Bytes utf16be_with_bom(std::string_view utf8) { return to_bytes(utf16be_with_bom_text(utf8)); }

std::string format_pdf_date(std::chrono::system_clock::time_point utc) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day stays between 0 and 24 hours even for
    // moments before 1970.
    const auto seconds = floor<std::chrono::seconds>(utc);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    // Only UTC times are written, so the zone is always the zero offset.
    return fmt::format("D:{:04}{:02}{:02}{:02}{:02}{:02}Z00'00'", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<float> font_size_from_da(std::string_view da) {
    const std::vector<std::string_view> tokens = split_whitespace(da);
    const auto tf = std::find(tokens.begin(), tokens.end(), "Tf");
    // A leading "Tf" has no token before it, so stepping back would leave the vector.
    if (tf == tokens.end() || tf == tokens.begin()) return std::nullopt;
    std::string_view number = *(tf - 1);
    // from_chars accepts a minus but no plus: "+12" is read as 12, while "+-5" keeps its plus and
    // is refused below.
    if (number.size() > 1 && number.front() == '+' && number[1] != '-') number.remove_prefix(1);
    float size = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), size);
    // The whole token must be the number, so "12pt" gives nothing rather than 12.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    // "nan", "inf" and sizes of 0 or less parse, but no text can be written at them.
    if (!std::isfinite(size) || size <= 0) return std::nullopt;
    return size;
}

std::string replace_char(std::string_view text, char32_t character, std::string_view replacement) {
    std::string wanted;
    platform::append_utf8(wanted, character);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(wanted); at != std::string_view::npos; at = text.find(wanted, from)) {
        out.append(text.substr(from, at - from)).append(replacement);
        // The search resumes after the match in the source text, so a replacement that itself
        // contains the character is not replaced again.
        from = at + wanted.size();
    }
    return out.append(text.substr(from));
}

bool has_non_capital(std::string_view text) {
    // Spaces, digits and the bytes of accented letters count as non-capitals; empty text gives
    // false.
    return std::any_of(text.begin(), text.end(), [](char c) { return c < 'A' || c > 'Z'; });
}

}  // namespace pdf
