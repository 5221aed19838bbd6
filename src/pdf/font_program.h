#pragma once
// Reading a TrueType or OpenType font program held in memory: its tables, its Unicode character
// map, glyph outlines and advances. A view is cheap to build and is built again for each question
// rather than kept: it owns its FreeType objects, so it may be used on any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "pdf/bytes.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace pdf {

// A table tag from its four letters, as sfnt files store it ("OS/2", "cmap").
constexpr std::uint32_t font_table_tag(const char (&letters)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(letters[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(letters[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(letters[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(letters[3]));
}

class FontProgram {
public:
    // Parses the first face of `program`. The bytes are not copied and must outlive the view.
    // Nothing when the data is not a font the reader understands.
    static std::optional<FontProgram> parse(std::span<const std::uint8_t> program);

    // A table's bytes by tag; nothing when the font has no such table.
    std::optional<Bytes> table(std::uint32_t tag) const;
    // A table's length in bytes without copying it; nothing when absent.
    std::optional<std::size_t> table_length(std::uint32_t tag) const;

    // Whether a Unicode character map could be chosen among the font's cmap subtables.
    bool has_unicode_map() const;
    // The glyph of a character through the Unicode map; 0 when unmapped or without such a map.
    std::uint32_t glyph_of(char32_t character) const;
    // Whether the Unicode map sends at least one character to a glyph other than 0.
    bool maps_any_character() const;

    // The number of line, quadratic and cubic segments of a glyph's outline, unscaled and
    // unhinted; nothing when the glyph has no outline or cannot be drawn.
    std::optional<int> outline_segment_count(std::uint32_t glyph) const;
    // The glyph's horizontal advance in font units; nothing when the font gives none.
    std::optional<long> advance_units(std::uint32_t glyph) const;
    int units_per_em() const;

private:
    struct LibraryDone {
        void operator()(FT_LibraryRec_* library) const noexcept;
    };
    struct FaceDone {
        void operator()(FT_FaceRec_* face) const noexcept;
    };
    FontProgram() = default;

    // The library first: members die in reverse order, and a face must go before its library.
    std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
    std::unique_ptr<FT_FaceRec_, FaceDone> face_;
};

}  // namespace pdf
