/*
 * Turns what the user chose for printing into a request whose numbers are in range. The page text
 * is cut into items, and each item is expanded into 0-based page indices under a common cap on the
 * list length. The request builder then repeats that list for grid copies or leaves the copies to
 * the printer, and clamps the remaining values. Bad page text and oversized lists end in an error,
 * while out-of-range counts and distances are quietly clamped. The comparison with the document
 * runs the same builder, so both agree on what is valid.
 */
#include "services/print_settings.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "pdf/unicode_space.h"

namespace printing {

std::optional<std::uint64_t> parse_decimal_count(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // Tested after the sign is removed, so that a lone "+" is refused like an empty text.
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently. With value
        // 1844674407370955161, a digit 5 still fits and gives the 64-bit maximum, while a digit 6
        // lowers the bound to 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

namespace {

pdf::Result<std::size_t> parse_page_number(const std::string& text, std::size_t page_count) {
    const auto number = parse_decimal_count(text);
    if (!number) return pdf::fail(pdf::AppError::format("« {} » n'est pas un numéro de page.", text));
    // Zero has to be refused here, because the conversion to a 0-based index below would wrap it
    // to a huge number.
    if (*number == 0 || *number > page_count) {
        return pdf::fail(pdf::AppError::format("La page {} n'existe pas (le document a {} page(s)).", *number, page_count));
    }
    return static_cast<std::size_t>(*number - 1);
}

// The byte position of the first repetition marker ("x", "X", "×", "*") and its length.
std::optional<std::pair<std::size_t, std::size_t>> find_repetition_marker(std::string_view item) {
    for (std::size_t i = 0; i < item.size(); ++i) {
        if (item[i] == 'x' || item[i] == 'X' || item[i] == '*') return std::pair{i, std::size_t{1}};
        // The multiplication sign takes two bytes in UTF-8, hence the length of 2, which lets the
        // caller cut the text right after it.
        if (item.substr(i).starts_with("\u00D7")) return std::pair{i, std::size_t{2}};
    }
    return std::nullopt;
}

// A document longer than the cap can still be printed whole, once.
std::size_t page_list_limit(std::size_t page_count) { return std::max(kMaxPrintedPages, page_count); }

pdf::Status too_many_pages(std::size_t limit) {
    return pdf::fail(pdf::AppError::format("Trop de pages à imprimer (au plus {}).", limit));
}

// Appends the pages one item names; the first error ends the parse.
pdf::Status append_item(const std::string& item, std::size_t page_count, std::vector<std::size_t>& pages) {
    std::uint64_t repetition = 1;
    std::string page_part = item;
    if (const auto marker = find_repetition_marker(item)) {
        // Everything after the first marker must be one number: "3x2x2" leaves "2x2" here and is
        // refused.
        const std::string count_text(pdf::trim_unicode_space(std::string_view(item).substr(marker->first + marker->second)));
        const auto count = parse_decimal_count(count_text);
        if (!count) return pdf::fail(pdf::AppError::format("Répétition invalide dans « {} ».", item));
        if (*count == 0 || *count > kMaxRepetition) {
            return pdf::fail(
                pdf::AppError::format("La répétition de « {} » doit être comprise entre 1 et {}.", item, kMaxRepetition));
        }
        repetition = *count;
        page_part = std::string(pdf::trim_unicode_space(std::string_view(item).substr(0, marker->first)));
    }
    std::size_t first = 0;
    std::size_t last = 0;
    // Either end of a range may be left out. In a document of 12 pages, "10-" gives indices 9 to
    // 11, "-3" gives 0 to 2, and "-" alone gives the whole document.
    if (const std::size_t dash = page_part.find('-'); dash != std::string::npos) {
        const std::string from(pdf::trim_unicode_space(std::string_view(page_part).substr(0, dash)));
        const std::string to(pdf::trim_unicode_space(std::string_view(page_part).substr(dash + 1)));
        if (from.empty()) {
            first = 0;
        } else {
            auto read = parse_page_number(from, page_count);
            if (!read) return pdf::fail(read.error());
            first = *read;
        }
        if (to.empty()) {
            // Can't wrap below zero: parse_page_list refuses a document without pages before any
            // item gets here.
            last = page_count - 1;
        } else {
            auto read = parse_page_number(to, page_count);
            if (!read) return pdf::fail(read.error());
            last = *read;
        }
    } else {
        auto read = parse_page_number(page_part, page_count);
        if (!read) return pdf::fail(read.error());
        first = last = *read;
    }
    // Counts both ends, whichever is larger: "1-3" and "3-1" both span 3 pages.
    const std::size_t span = (first <= last ? last - first : first - last) + 1;
    const std::size_t limit = page_list_limit(page_count);
    // Checked before anything is inserted, so an oversized item costs no memory. The subtraction
    // can't wrap, because each earlier item passed this same test and the list is never longer
    // than the limit. "1-500x99" asks for 500 * 99 = 49500 entries and is refused in a document of
    // 500 pages.
    if (span * repetition > limit - pages.size()) return too_many_pages(limit);
    for (std::size_t k = 0; k < span; ++k) {
        // A reversed range counts down, so "3-1" gives 2, 1, 0. Repeats stay next to each other:
        // "5-6x2" gives 4, 4, 5, 5.
        const std::size_t page = first <= last ? first + k : first - k;
        pages.insert(pages.end(), repetition, page);
    }
    return {};
}

std::uint32_t clamp_count(std::uint64_t value, std::uint32_t high) {
    // Clamps while the value is still 64 bits wide. Narrowing first would turn 4294967297 into 1
    // instead of the upper bound.
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(value, 1, high));
}

float clamp_distance(float points) {
    if (!(points > 0)) return 0;  // negative, and NaN
    return std::min(points, 100.0f);
}

}  // namespace

// Blank text means the whole document, but text made only of separators, such as ",", names no
// page and is an error. Empty items between real ones are skipped, so "1,,3" is valid.
pdf::Result<std::vector<std::size_t>> parse_page_list(std::string_view text, std::size_t page_count) {
    if (page_count == 0) return pdf::fail(pdf::AppError::message("Le document n'a aucune page."));
    std::vector<std::size_t> pages;
    if (pdf::trim_unicode_space(text).empty()) {
        pages.resize(page_count);
        for (std::size_t i = 0; i < page_count; ++i) pages[i] = i;
        return pages;
    }
    while (true) {
        const std::size_t end = text.find_first_of(",;");
        const std::string item(pdf::trim_unicode_space(text.substr(0, end)));
        if (!item.empty()) {
            if (auto added = append_item(item, page_count, pages); !added) return pdf::fail(added.error());
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (pages.empty()) return pdf::fail(pdf::AppError::message("Aucune page à imprimer."));
    return pages;
}

pdf::Result<ImpositionRequest> selected_pages(const PrintSettings& settings, std::size_t page_count,
                                           std::size_t current_page) {
    // The current page goes through the text parser too, as a 1-based number, so an index beyond
    // the document gets the same error as a typed one.
    pdf::Result<std::vector<std::size_t>> listed = [&] {
        switch (settings.scope) {
            case PrintScope::All: return parse_page_list("", page_count);
            case PrintScope::Current: return parse_page_list(fmt::format("{}", current_page + 1), page_count);
            case PrintScope::Custom: break;
        }
        return parse_page_list(settings.pages, page_count);
    }();
    if (!listed) return pdf::fail(listed.error());

    ImpositionRequest request;
    const std::uint32_t copies = clamp_count(settings.copies, kMaxCopies);
    // Only a grid can hold the copies side by side on its sheets. In the other cases the list
    // stays as it is and the copy count travels in the request.
    if (settings.kind == PrintLayout::Grid && settings.expand_copies && copies >= 2) {
        const std::size_t limit = page_list_limit(page_count);
        if (listed->size() * copies > limit) return pdf::fail(too_many_pages(limit).error());
        request.pages.reserve(listed->size() * copies);
        // For pages 0 and 1 in two copies, collating gives 0, 1, 0, 1 and the other order gives 0,
        // 0, 1, 1.
        if (settings.collate) {
            for (std::uint32_t k = 0; k < copies; ++k) request.pages.insert(request.pages.end(), listed->begin(), listed->end());
        } else {
            for (std::size_t page : *listed) request.pages.insert(request.pages.end(), copies, page);
        }
        // The copies are already in the page list, so a higher count here would multiply them a
        // second time.
        request.copies = 1;
    } else {
        request.pages = std::move(*listed);
        request.copies = copies;
    }
    request.layout = settings.kind;
    if (settings.kind == PrintLayout::Grid) {
        request.cols = clamp_count(settings.cols, kMaxGridCells);
        request.rows = clamp_count(settings.rows, kMaxGridCells);
        request.column_major = settings.column_major;
        request.same_page = settings.same_page;
    } else if (settings.kind == PrintLayout::Booklet) {
        request.right_binding = settings.right_binding;
    }
    request.margin = clamp_distance(settings.margin);
    request.gap = clamp_distance(settings.gap);
    request.border = settings.border;
    request.auto_rotate = settings.auto_rotate;
    request.annotations = settings.annotations;
    request.orientation = settings.orientation;
    request.paper = settings.paper;
    return request;
}

bool differs_from_document(const PrintSettings& settings, std::size_t page_count, std::size_t current_page) {
    const auto request = selected_pages(settings, page_count, current_page);
    if (!request) return false;
    if (request->layout != PrintLayout::Single) return true;
    // The size is compared first, which keeps the index loop below inside the list.
    if (request->pages.size() != page_count) return true;
    for (std::size_t i = 0; i < page_count; ++i) {
        if (request->pages[i] != i) return true;
    }
    return request->margin > 0 || request->gap > 0 || request->border || !request->annotations;
}

}  // namespace printing
