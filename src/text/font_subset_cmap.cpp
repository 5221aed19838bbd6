/*
 * Writes a cmap table from a sorted map of characters to glyphs. ranges_of joins neighbours into
 * ranges, which segment_map stores as format 4 and group_map as format 12. character_map_table
 * builds these subtables first, because the header in front of them holds offsets that depend on
 * their number and size.
 */
#include "text/font_subset_cmap.h"

#include <vector>

#include "text/sfnt_bytes.h"

namespace fontsubset {

namespace {

// Consecutive characters sent to consecutive glyphs.
struct Range {
    char32_t first = 0;
    char32_t last = 0;
    std::uint16_t first_glyph = 0;
};

// Relies on the map's ascending order, both to join neighbours and to stop at the first character
// not under `below`. A to 36, B to 37 and C to 50 give two ranges: A to B from glyph 36, and C
// alone.
std::vector<Range> ranges_of(const std::map<char32_t, std::uint16_t>& glyphs, char32_t below) {
    std::vector<Range> ranges;
    for (const auto& [character, glyph] : glyphs) {
        if (character >= below) break;
        if (!ranges.empty()) {
            Range& last = ranges.back();
            if (character == last.last + 1 && glyph == last.first_glyph + (character - last.first)) {
                last.last = character;
                continue;
            }
        }
        ranges.push_back({character, character, glyph});
    }
    return ranges;
}

// Format 4 maps through idDelta alone (no glyph array); U+FFFF closes the table as the format
// requires, so it is left out of the ranges.
std::optional<pdf::Bytes> segment_map(const std::vector<Range>& ranges) {
    const std::size_t segments = ranges.size() + 1;
    // Fixed fields take 16 bytes and each segment 8, two in each of four arrays. Two ranges plus
    // the closing segment give 40; the limit is reached at 8188 ranges.
    const std::size_t length = 16 + 8 * segments;
    if (length > 0xFFFF) return std::nullopt;
    pdf::Bytes out;
    sfnt::put16(out, 4);
    sfnt::put16(out, static_cast<std::uint16_t>(length));
    sfnt::put16(out, 0);  // language
    sfnt::put16(out, static_cast<std::uint16_t>(2 * segments));
    sfnt::put_search_fields(out, segments, 2);
    for (const Range& r : ranges) sfnt::put16(out, static_cast<std::uint16_t>(r.last));
    sfnt::put16(out, 0xFFFF);
    sfnt::put16(out, 0);  // reservedPad
    for (const Range& r : ranges) sfnt::put16(out, static_cast<std::uint16_t>(r.first));
    sfnt::put16(out, 0xFFFF);
    // The delta wraps at 16 bits, as the reader's addition does: A (65) to glyph 36 stores 65507,
    // and 65 + 65507 wraps to 36.
    for (const Range& r : ranges) sfnt::put16(out, static_cast<std::uint16_t>(r.first_glyph - r.first));
    // For the closing segment, 0xFFFF + 1 wraps to glyph 0.
    sfnt::put16(out, 1);
    for (std::size_t i = 0; i < segments; ++i) sfnt::put16(out, 0);  // idRangeOffset
    return out;
}

// Groups store 32-bit characters and the first glyph itself, not a delta, after a 16-byte header.
pdf::Bytes group_map(const std::vector<Range>& ranges) {
    pdf::Bytes out;
    sfnt::put16(out, 12);
    sfnt::put16(out, 0);
    sfnt::put32(out, static_cast<std::uint32_t>(16 + 12 * ranges.size()));
    sfnt::put32(out, 0);  // language
    sfnt::put32(out, static_cast<std::uint32_t>(ranges.size()));
    for (const Range& r : ranges) {
        sfnt::put32(out, r.first);
        sfnt::put32(out, r.last);
        sfnt::put32(out, r.first_glyph);
    }
    return out;
}

}  // namespace

std::optional<pdf::Bytes> character_map_table(const std::map<char32_t, std::uint16_t>& glyphs) {
    auto basic = segment_map(ranges_of(glyphs, 0xFFFF));
    if (!basic) return std::nullopt;
    // U+FFFF counts as beyond too, since format 4 uses it as its closing mark. The last key is the
    // largest, so one look is enough.
    const bool beyond_basic = !glyphs.empty() && glyphs.rbegin()->first >= 0xFFFF;
    const pdf::Bytes full = beyond_basic ? group_map(ranges_of(glyphs, 0x110000)) : pdf::Bytes{};

    const std::uint16_t subtables = beyond_basic ? 2 : 1;
    // The header takes 4 bytes and each subtable record 8, so the first subtable starts at 12 or
    // 20.
    const std::uint32_t first_offset = 4 + 8u * subtables;
    pdf::Bytes out;
    sfnt::put16(out, 0);  // version
    sfnt::put16(out, subtables);
    sfnt::put16(out, 3);   // Windows
    sfnt::put16(out, 1);   // Unicode BMP
    sfnt::put32(out, first_offset);
    if (beyond_basic) {
        sfnt::put16(out, 3);
        sfnt::put16(out, 10);  // Unicode full repertoire
        sfnt::put32(out, first_offset + static_cast<std::uint32_t>(basic->size()));
    }
    out.insert(out.end(), basic->begin(), basic->end());
    out.insert(out.end(), full.begin(), full.end());
    return out;
}

}  // namespace fontsubset
