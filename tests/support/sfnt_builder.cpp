/*
 * Assembles a TrueType font in memory from glyphs and settings given through chained calls.
 * bytes() writes each table into its own buffer, keeps the tables in a map by tag, then lays out
 * the header, the directory and the padded tables. A glyph's id is its position in the list: loca
 * and hmtx follow that order and cmap refers to it, so the first glyph added becomes glyph 0,
 * which TrueType uses for missing characters.
 */
#include "support/sfnt_builder.h"

#include <algorithm>
#include <map>

#include "pdf/font_program.h"

namespace test {
namespace {

// Appends numbers with the high byte first, as sfnt files store them: u16(0x1234) adds 0x12, then
// 0x34. Negative values go out in two's complement, so i16(-200) adds 0xFF, 0x38.
class Writer {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v >> 16));
        u16(static_cast<std::uint16_t>(v));
    }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    void pad4() {
        while (bytes.size() % 4 != 0) u8(0);
    }
    pdf::Bytes bytes;
};

// A square from (100, 0) to (500, 700): one contour of four on-curve points, coordinates as
// 16-bit deltas.
pdf::Bytes square_glyph() {
    Writer w;
    w.i16(1);
    for (const std::int16_t bound : {100, 0, 500, 700}) w.i16(bound);
    w.u16(3);  // last point of the contour
    w.u16(0);  // no instructions
    // Flag 0x01 marks a point on the curve and leaves the short-coordinate bits clear, so each
    // delta below takes two bytes.
    for (int i = 0; i < 4; ++i) w.u8(0x01);
    // Each delta counts from the previous point: x runs 100, 100, 500, 500 and y runs 0, 700, 700,
    // 0.
    for (const std::int16_t dx : {100, 0, 400, 0}) w.i16(dx);
    for (const std::int16_t dy : {0, 700, 0, -700}) w.i16(dy);
    // Pads the 34 bytes to 36, so each outline in glyf starts at a multiple of four.
    w.pad4();
    return std::move(w.bytes);
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. Missing bytes of the last word
// count as zero: a single final byte 0x12 adds 0x12000000.
std::uint32_t checksum(const pdf::Bytes& table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    return sum;
}

}  // namespace

SfntBuilder& SfntBuilder::version(std::string_view four_bytes) {
    version_ = std::string(four_bytes.substr(0, 4));
    return *this;
}

SfntBuilder& SfntBuilder::units_per_em(std::uint16_t units) {
    units_per_em_ = units;
    return *this;
}

SfntBuilder& SfntBuilder::glyph(char32_t character, std::uint16_t advance) {
    glyphs_.push_back({character, advance, true});
    return *this;
}

SfntBuilder& SfntBuilder::empty_glyph(char32_t character, std::uint16_t advance) {
    glyphs_.push_back({character, advance, false});
    return *this;
}

// Has an outline and an advance but no cmap entry, so it can be reached only by its glyph id.
SfntBuilder& SfntBuilder::unmapped_glyph(std::uint16_t advance) {
    glyphs_.push_back({std::nullopt, advance, true});
    return *this;
}

SfntBuilder& SfntBuilder::os2(std::uint16_t fs_type, std::size_t length) {
    os2_ = {fs_type, length};
    return *this;
}

SfntBuilder& SfntBuilder::symbol_cmap() {
    cmap_ = Cmap::Symbol;
    return *this;
}

SfntBuilder& SfntBuilder::without_cmap() {
    cmap_ = Cmap::None;
    return *this;
}

pdf::Bytes SfntBuilder::bytes() const {
    const auto glyph_count = static_cast<std::uint16_t>(glyphs_.size());
    std::map<std::uint32_t, pdf::Bytes> tables;  // ordered by tag, as the directory wants

    Writer glyf;
    Writer loca;
    const pdf::Bytes square = square_glyph();
    for (const Glyph& g : glyphs_) {
        // Each entry is where a glyph starts, and the extra one after the loop marks the end of
        // the last. Equal neighbours mean no outline: a square, an empty glyph and a square give
        // 0, 36, 36, 72.
        loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));
        if (g.outline) glyf.bytes.insert(glyf.bytes.end(), square.begin(), square.end());
    }
    loca.u32(static_cast<std::uint32_t>(glyf.bytes.size()));
    tables[pdf::font_table_tag("glyf")] = std::move(glyf.bytes);
    tables[pdf::font_table_tag("loca")] = std::move(loca.bytes);

    Writer head;
    head.u32(0x00010000);  // version
    head.u32(0x00010000);  // font revision
    head.u32(0);           // checksum adjustment
    head.u32(0x5F0F3CF5);  // magic number
    head.u16(0);           // flags
    head.u16(units_per_em_);
    head.zeros(16);  // created, modified
    for (const std::int16_t bound : {0, 0, 500, 700}) head.i16(bound);
    head.u16(0);  // mac style
    head.u16(8);  // lowest readable size
    head.i16(2);  // font direction hint
    head.i16(1);  // long loca offsets
    head.i16(0);  // glyph data format
    tables[pdf::font_table_tag("head")] = std::move(head.bytes);

    std::uint16_t widest = 0;
    Writer hmtx;
    for (const Glyph& g : glyphs_) {
        widest = std::max(widest, g.advance);
        hmtx.u16(g.advance);
        // The left side bearing equals the square's smallest x, 100.
        hmtx.i16(g.outline ? 100 : 0);
    }
    tables[pdf::font_table_tag("hmtx")] = std::move(hmtx.bytes);

    Writer hhea;
    hhea.u32(0x00010000);
    hhea.i16(800);   // ascender
    hhea.i16(-200);  // descender
    hhea.i16(0);     // line gap
    hhea.u16(widest);
    hhea.i16(0);    // min left side bearing
    hhea.i16(0);    // min right side bearing
    hhea.i16(500);  // x max extent
    hhea.i16(1);    // caret slope rise
    hhea.i16(0);    // caret slope run
    hhea.i16(0);    // caret offset
    hhea.zeros(8);  // reserved
    hhea.i16(0);    // metric data format
    // As many metrics as glyphs, so hmtx holds an advance and a bearing for each glyph and no
    // shorter list after them.
    hhea.u16(glyph_count);
    tables[pdf::font_table_tag("hhea")] = std::move(hhea.bytes);

    Writer maxp;
    maxp.u32(0x00010000);
    maxp.u16(glyph_count);
    maxp.u16(4);  // max points
    maxp.u16(1);  // max contours
    maxp.zeros(4);
    maxp.u16(2);  // max zones
    maxp.zeros(16);
    tables[pdf::font_table_tag("maxp")] = std::move(maxp.bytes);

    if (cmap_ != Cmap::None) {
        std::vector<std::pair<char32_t, std::uint16_t>> mapped;
        for (std::uint16_t id = 0; id < glyph_count; ++id) {
            if (glyphs_[id].character) mapped.emplace_back(*glyphs_[id].character, id);
        }
        // Format 12 groups must be in ascending character order, whatever order the glyphs were
        // added in.
        std::ranges::sort(mapped);
        Writer cmap;
        cmap.u16(0);  // version
        cmap.u16(1);  // one subtable
        cmap.u16(3);  // Windows platform
        // Under the Windows platform 10 means full Unicode and 0 means symbol; the subtable that
        // follows is written the same way for both.
        cmap.u16(cmap_ == Cmap::Unicode ? 10 : 0);
        // Offset of the subtable: 4 bytes of header and one record of 8.
        cmap.u32(12);
        cmap.u16(12);  // segmented coverage: one group per character
        cmap.u16(0);
        // 16 bytes of subtable header and 12 per group, so two characters give 40.
        cmap.u32(static_cast<std::uint32_t>(16 + 12 * mapped.size()));
        cmap.u32(0);  // language
        cmap.u32(static_cast<std::uint32_t>(mapped.size()));
        for (const auto& [character, id] : mapped) {
            cmap.u32(character);
            cmap.u32(character);
            cmap.u32(id);
        }
        tables[pdf::font_table_tag("cmap")] = std::move(cmap.bytes);
    }

    if (os2_) {
        pdf::Bytes os2(os2_->second, 0);
        // The embedding flags sit in bytes 8 and 9; a shorter table has no room for them and stays
        // all zeros.
        if (os2.size() >= 10) {
            os2[8] = static_cast<std::uint8_t>(os2_->first >> 8);
            os2[9] = static_cast<std::uint8_t>(os2_->first);
        }
        tables[pdf::font_table_tag("OS/2")] = std::move(os2);
    }

    Writer file;
    file.bytes.assign(version_.begin(), version_.end());
    const auto table_count = static_cast<std::uint16_t>(tables.size());
    std::uint16_t power = 1;
    std::uint16_t selector = 0;
    // Finds the largest power of two not above the table count, for the directory's search fields.
    // Seven tables give power 4 and selector 2, so the fields are 64, 2 and 112 - 64 = 48.
    while (power * 2 <= table_count) {
        power *= 2;
        ++selector;
    }
    file.u16(table_count);
    file.u16(static_cast<std::uint16_t>(power * 16));
    file.u16(selector);
    file.u16(static_cast<std::uint16_t>(table_count * 16 - power * 16));
    // Tables start after the 12-byte header and 16 bytes per directory entry: 124 for seven
    // tables.
    std::uint32_t offset = 12 + 16 * table_count;
    for (const auto& [table_tag, table] : tables) {
        file.u32(table_tag);
        file.u32(checksum(table));
        file.u32(offset);
        file.u32(static_cast<std::uint32_t>(table.size()));
        // The directory holds the unpadded length, but the next offset is rounded up to four to
        // match pad4 in the loop below. Both loops walk the same map, so the offsets fit the order
        // in which the tables are written.
        offset += static_cast<std::uint32_t>((table.size() + 3) / 4 * 4);
    }
    for (const auto& [table_tag, table] : tables) {
        file.bytes.insert(file.bytes.end(), table.begin(), table.end());
        file.pad4();
    }
    return std::move(file.bytes);
}

}  // namespace test
