#pragma once

#include <cstdint>
#include <string>

namespace pdf {

// Characters of one page selected with the tool Texte.
struct TextSelection {
    std::uint64_t page = 0;
    std::string text;
};

}  // namespace pdf
