#pragma once
// Small TrueType font programs built in code, for tests of font reading and acceptance.
//
//   auto font = test::SfntBuilder().glyph(U'A', 600).empty_glyph(U' ', 250).os2(0x0002).bytes();
//
// Glyph 0 is always a .notdef square; every added glyph takes the next glyph id. A glyph with an
// outline is a square; an empty glyph has no contour at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/bytes.h"

namespace test {

class SfntBuilder {
public:
    // The four bytes that open the file: "\0\1\0\0" (the default), "true", "OTTO", "ttcf".
    SfntBuilder& version(std::string_view four_bytes);
    SfntBuilder& units_per_em(std::uint16_t units);
    // A glyph with a square outline, mapped from `character`.
    SfntBuilder& glyph(char32_t character, std::uint16_t advance);
    // A glyph without outline, mapped from `character`.
    SfntBuilder& empty_glyph(char32_t character, std::uint16_t advance);
    // A glyph no character maps to.
    SfntBuilder& unmapped_glyph(std::uint16_t advance);
    // An OS/2 table of `length` bytes (78 is version 0's full size) with this fsType.
    SfntBuilder& os2(std::uint16_t fs_type, std::size_t length = 78);
    // The character map under the Windows symbol encoding instead of Unicode.
    SfntBuilder& symbol_cmap();
    SfntBuilder& without_cmap();

    pdf::Bytes bytes() const;

private:
    struct Glyph {
        std::optional<char32_t> character;
        std::uint16_t advance = 0;
        bool outline = true;
    };
    std::string version_{"\0\1\0\0", 4};
    std::uint16_t units_per_em_ = 1000;
    std::vector<Glyph> glyphs_{{std::nullopt, 500, true}};
    std::optional<std::pair<std::uint16_t, std::size_t>> os2_;
    enum class Cmap { Unicode, Symbol, None } cmap_ = Cmap::Unicode;
};

}  // namespace test
