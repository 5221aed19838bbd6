#pragma once
// Text with one style per character.

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/colour.h"

namespace pdf {

struct CharStyle {
    float size = 12;
    float letter_spacing = 0;
    std::uint32_t font = 0;  // index into the paragraph's font list
    Rgb colour;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
};

struct RichText {
    std::u32string text;
    std::vector<CharStyle> styles;  // one per character of `text`
};

}  // namespace pdf
