#pragma once
// A TrueType `cmap` table written from a list of characters and their glyphs.

#include <cstdint>
#include <map>
#include <optional>

#include "pdf/bytes.h"

namespace fontsubset {

// A Windows Unicode `cmap` sending each character to its glyph and every other one to glyph 0:
// a format 4 subtable for the Basic Multilingual Plane, plus a format 12 subtable with every
// character when one lies beyond it. Nothing when the format 4 subtable would outgrow its
// 16-bit length.
std::optional<pdf::Bytes> character_map_table(const std::map<char32_t, std::uint16_t>& glyphs);

}  // namespace fontsubset
