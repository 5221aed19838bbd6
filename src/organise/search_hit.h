#pragma once

#include <cstdint>
#include <string>

#include "pdf/page_elements.h"

namespace pdf {

// One hit of a text search: one line segment of a match.
struct SearchHit {
    std::string text;        // the page text inside `rect`, trimmed
    std::uint64_t page = 0;  // 0-based
    Rect rect;
};

}  // namespace pdf
