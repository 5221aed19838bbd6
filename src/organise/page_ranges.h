#pragma once
// Sets of pages written as short texts such as "1-3, 5": 1-based page numbers and ranges joined by
// commas (or semicolons). Pure functions; the page indices are 0-based.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/app_error.h"

namespace pdf {

// Reads a text the user typed into the ascending, distinct indices of a document of `page_count`
// pages. A blank text means every page; numbers past the last page are dropped without error; a
// range may be written either way round ("5-3"). The first piece that is neither a number nor a
// range gives "Plage de pages invalide : « {} »" with that piece.
Result<std::vector<std::size_t>> parse_page_ranges(std::string_view text, std::size_t page_count);

// The shortest text naming the pages (any order, repeats allowed): "1-3, 5, 10". Never fails.
std::string format_page_ranges(const std::vector<std::size_t>& pages);

}  // namespace pdf
