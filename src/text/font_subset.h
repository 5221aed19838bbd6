#pragma once
// Cutting TrueType programs down to the glyphs a paragraph uses before they are embedded. The
// glyph numbering is kept (unused glyphs just lose their outlines), so the character map, the
// metrics and the engine's glyph references stay right; the PostScript name gets a subset tag.
// The character map is the program's own unless the caller asks for one of the used characters.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "pdf/bytes.h"
#include "pdf/font_entry.h"

namespace fontsubset {

// A font program by its entry's name and its program's length in bytes.
using FontKey = std::pair<std::string, std::size_t>;

struct UsedFont {
    pdf::FontEntry entry;
    std::set<char32_t> characters;
};

// What a subset's `cmap` holds.
enum class CharacterMap {
    Whole,     // the program's own table, unchanged
    UsedOnly,  // the asked characters the program maps, each to the same glyph as before
};

// The program to embed for each font: its subset, or the whole program when it cannot be cut.
std::map<FontKey, pdf::Bytes> subset_fonts(std::map<FontKey, UsedFont> used, CharacterMap map = CharacterMap::Whole);

// The subset of a TrueType program keeping glyph 0, the glyphs of `characters` and their
// components; nothing when the program is no TrueType font this can cut. A program without a
// Unicode map keeps its own `cmap` whatever `map` asks.
std::optional<pdf::Bytes> subset_truetype(const pdf::Bytes& program, const std::set<char32_t>& characters,
                                          CharacterMap map = CharacterMap::Whole);

// The `name` table with its PostScript names behind `tag` + "+", and one added when it has none;
// nothing when the table is malformed.
std::optional<pdf::Bytes> subset_name_table(const pdf::Bytes& table, const std::string& tag);

// Six capital letters, a function of the program and the kept glyphs.
std::string subset_tag(const pdf::Bytes& program, const std::set<std::uint32_t>& glyphs);

// A name record's UTF-16BE text with its spaces removed, as UTF-8.
std::string name_without_spaces(const pdf::Bytes& record);

}  // namespace fontsubset
