#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/page_elements.h"

namespace pdf {

// Characters of one page selected with the tool Texte.
struct TextSelection {
    std::uint64_t page = 0;
    std::string text;
    std::vector<Rect> char_boxes;  // one per selected character, page points
    std::vector<Rect> line_rects;  // the union of each line's boxes
};

}  // namespace pdf
