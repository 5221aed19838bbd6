#pragma once
// The text selected on one page between two points (the tool Texte), as
// organise::text_selection answers it and the application keeps it.

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/page_elements.h"

namespace pdf {

struct TextSelection {
    std::uint64_t page = 0;  // 0-based
    std::string text;        // UTF-8, the engine's carriage returns left out
    std::vector<Rect> boxes;  // the printable selected characters that have a box, in order
    std::vector<Rect> lines;  // one rectangle per row of text, top row first
};

}  // namespace pdf
