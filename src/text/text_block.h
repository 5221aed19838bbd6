#pragma once
// An editable paragraph found on a page.

#include <cstdint>

#include "pdf/page_elements.h"
#include "text/rich_text.h"

namespace pdf {

struct TextBlock {
    std::uint64_t page = 0;
    std::uint64_t generation = 0;  // the document generation at which the block was read
    Rect bounds;
};

}  // namespace pdf
