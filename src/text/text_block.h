#pragma once
// An editable paragraph found on a page.

#include <cstdint>

#include "pdf/page_elements.h"

namespace pdf {

enum class TextAlign : std::uint8_t { Left = 0, Centre = 1, Right = 2, Justified = 3 };

struct TextBlock {
    std::uint64_t page = 0;
    std::uint64_t generation = 0;  // the document generation at which the block was read
    Rect bounds;
};

}  // namespace pdf
