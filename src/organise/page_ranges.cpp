/*
 * Converts between typed page lists and page indices. Parsing cuts the text at separators, reads
 * each piece as a number or a range, clips it to the document and gathers the indices in a set,
 * which sorts them and drops repeats. Formatting goes the other way, joining consecutive indices
 * into ranges. The shift between 1-based numbers and 0-based indices happens only at the set
 * insertion and in the output text.
 */
#include "organise/page_ranges.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "pdf/unicode_space.h"
#include "platform/utf8.h"

namespace pdf {

namespace {

// One or more ASCII digits, after at most one "+", whose value fits 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Digits too large for 64 bits fail here, so the piece is refused, not dropped as past the
    // last page.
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
    // Split at the first dash: "1-2-3" leaves "2-3" on the right, which is no number, and "3-"
    // leaves an empty side; both are refused.
    auto a = parse_number(trim_unicode_space(piece.substr(0, dash)));
    auto b = parse_number(trim_unicode_space(piece.substr(dash + 1)));
    if (!a || !b) return std::nullopt;
    return Range{std::min(*a, *b), std::max(*a, *b)};
}

}  // namespace

Result<std::vector<std::size_t>> parse_page_ranges(std::string_view text, std::size_t page_count) {
    const std::string_view whole = trim_unicode_space(text);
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
        const std::string_view piece = trim_unicode_space(whole.substr(start, end - start));
        start = end + 1;
        // "1,,3" and a trailing comma pass, but "," alone yields no pages, unlike a blank text.
        if (piece.empty()) continue;
        auto range = parse_piece(piece);
        if (!range) return fail(pdf::AppError::format("Plage de pages invalide : « {} »", piece));
        // Clipping first bounds the loop by the page count: with 10 pages, "8-20" inserts 7 to 9,
        // while "0" becomes 1 to 0 and inserts nothing.
        const std::uint64_t low = std::max<std::uint64_t>(range->low, 1);
        const std::uint64_t high = std::min<std::uint64_t>(range->high, page_count);
        for (std::uint64_t number = low; number <= high; ++number) pages.insert(static_cast<std::size_t>(number - 1));
    }
    return std::vector<std::size_t>(pages.begin(), pages.end());
}

std::string format_page_ranges(const std::vector<std::size_t>& pages) {
    std::vector<std::size_t> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    // A repeat would break a run: 0, 0, 1 would print "1, 1-2".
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
