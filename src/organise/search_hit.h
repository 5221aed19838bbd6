#pragma once

#include <cstdint>
#include <string>

#include "pdf/page_elements.h"

namespace pdf {

// One hit of a text search.
struct SearchHit {
    std::string text;
    std::uint64_t page = 0;
    Rect rect;
};

}  // namespace pdf
