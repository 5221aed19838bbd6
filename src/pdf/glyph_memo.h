#pragma once
// Remembered answers of FontEntry::has_glyph and FontEntry::advance. Measuring a paragraph asks
// the same few characters of the same fonts thousands of times; parsing the program once and
// keeping each character's answer gives the same results far faster. Shared by the copies of a
// text block; safe to use from several threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "pdf/bytes.h"
#include "pdf/font_entry.h"
#include "pdf/font_program.h"

namespace pdf {

class GlyphMemo {
public:
    // FontEntry::has_glyph(c) of `entry`.
    bool has_glyph(const FontEntry& entry, char32_t c);
    // FontEntry::advance(c, size) of `entry`.
    float advance(const FontEntry& entry, char32_t c, float size);

private:
    struct Answer {
        bool drawable = false;
        long advance_units = 0;  // 0 when unmapped or without advance
    };
    struct Program {
        SharedBytes bytes;  // keeps the parsed view's bytes alive
        std::optional<FontProgram> font;  // nothing when unusable
        int units_per_em = 0;
        std::unordered_map<char32_t, Answer> answers;
    };
    Answer answer(const FontEntry& entry, char32_t c, int& units_per_em);

    std::mutex mutex_;
    std::unordered_map<const Bytes*, Program> programs_;
};

}  // namespace pdf
