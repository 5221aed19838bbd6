#pragma once
// The document of the search benchmarks: 1000 pages of 40 lines of text, one word on every page.

#include "pdf/bytes.h"

namespace bench {

inline constexpr int kSearchPages = 1000;
// Stands once on every page, on a line that moves down the page from one page to the next.
inline constexpr const char* kSearchWord = "lanterne";

pdf::Bytes search_document();

}  // namespace bench
