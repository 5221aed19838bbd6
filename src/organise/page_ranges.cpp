#include "organise/page_ranges.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>

#include <fmt/format.h>

namespace pdf {

namespace {

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Length of the UTF-8 sequence whose lead byte is `lead` (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The character of a well-formed sequence; anything malformed decodes to a non-space.
char32_t decode(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (sequence_length(byte(0)) != s.size() || (s.size() == 1 && byte(0) >= 0x80)) return 0xFFFD;
    if (s.size() == 1) return byte(0);
    char32_t c = byte(0) & (0x7F >> s.size());
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return c;
}

// Removes Unicode white space from both ends.
std::string_view trim(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(s.front())), s.size());
        if (!is_unicode_space(decode(s.substr(0, n)))) break;
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        // Step back over continuation bytes to the lead byte of the last character.
        std::size_t start = s.size() - 1;
        while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        if (!is_unicode_space(decode(s.substr(start)))) break;
        s.remove_suffix(s.size() - start);
    }
    return s;
}

// One or more ASCII digits, after at most one "+", whose value fits 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

struct Range {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};

std::optional<Range> parse_piece(std::string_view piece) {
    const std::size_t dash = piece.find('-');
    if (dash == std::string_view::npos) {
        auto number = parse_number(piece);
        if (!number) return std::nullopt;
        return Range{*number, *number};
    }
    auto a = parse_number(trim(piece.substr(0, dash)));
    auto b = parse_number(trim(piece.substr(dash + 1)));
    if (!a || !b) return std::nullopt;
    return Range{std::min(*a, *b), std::max(*a, *b)};
}

}  // namespace

Result<std::vector<std::size_t>> parse_page_ranges(std::string_view text, std::size_t page_count) {
    const std::string_view whole = trim(text);
    if (whole.empty()) {
        std::vector<std::size_t> every(page_count);
        for (std::size_t i = 0; i < page_count; ++i) every[i] = i;
        return every;
    }
    std::set<std::size_t> pages;
    std::size_t start = 0;
    while (start <= whole.size()) {
        // ";" separates as "," does.
        std::size_t end = whole.find_first_of(",;", start);
        if (end == std::string_view::npos) end = whole.size();
        const std::string_view piece = trim(whole.substr(start, end - start));
        start = end + 1;
        if (piece.empty()) continue;
        auto range = parse_piece(piece);
        if (!range) return fail(AppError::format("Plage de pages invalide : « {} »", piece));
        const std::uint64_t low = std::max<std::uint64_t>(range->low, 1);
        const std::uint64_t high = std::min<std::uint64_t>(range->high, page_count);
        for (std::uint64_t number = low; number <= high; ++number) pages.insert(static_cast<std::size_t>(number - 1));
    }
    return std::vector<std::size_t>(pages.begin(), pages.end());
}

std::string format_page_ranges(const std::vector<std::size_t>& pages) {
    std::vector<std::size_t> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string text;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += j > i ? fmt::format("{}-{}", sorted[i] + 1, sorted[j] + 1) : fmt::format("{}", sorted[i] + 1);
        i = j + 1;
    }
    return text;
}

}  // namespace pdf
