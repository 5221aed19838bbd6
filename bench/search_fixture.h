#pragma once
// The document of the search benchmarks: 1000 pages of 40 lines of text, two words on every page.

#include "pdf/bytes.h"

namespace bench {

inline constexpr int kSearchPages = 1000;
// Stands once on every page, on a line that moves down the page from one page to the next.
inline constexpr const char* kSearchWord = "lanterne";
// Also once on every page, on another line: a second search on the unchanged document.
inline constexpr const char* kSecondWord = "boussole";

pdf::Bytes search_document();

}  // namespace bench
