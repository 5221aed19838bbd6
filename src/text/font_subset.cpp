/*
 * Rebuilds a TrueType program table by table so that unwanted glyphs lose their outlines but keep
 * their numbers. subset_fonts passes each program to subset_truetype, which checks the table
 * directory, turns characters into glyphs and adds the parts of composite glyphs found through
 * GlyphLocator. It then writes new outline and offset tables, adapts the header, names and, on
 * request, the character map, and write_font lays the tables out as a file. A program that
 * subset_truetype refuses is returned whole.
 */
#include "text/font_subset.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pdf/font_program.h"
#include "text/font_subset_cmap.h"
#include "text/sfnt_bytes.h"

namespace fontsubset {

namespace {

// Offsets count from the start of the program. subset_truetype checks that offset plus length
// stays inside it before storing a record, and later slices and reads rely on that check.
struct TableRecord {
    std::uint32_t tag = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

using pdf::font_table_tag;

// Tables copied byte for byte. They stay right because glyph numbers do not change: hmtx, for one,
// is indexed by glyph. A table neither listed here nor handled by name in subset_truetype is left
// out of the subset.
constexpr std::array<std::uint32_t, 9> kCopiedTables = {font_table_tag("cmap"), font_table_tag("cvt "), font_table_tag("fpgm"),
                                                        font_table_tag("hhea"), font_table_tag("hmtx"), font_table_tag("maxp"),
                                                        font_table_tag("OS/2"), font_table_tag("post"), font_table_tag("prep")};

// Composite glyph component flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
// The three scale flags are alternatives: one, two or four 16-bit numbers follow the component's
// arguments.
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

// Holds a reference to the program, so the program must outlive the locator.
class GlyphLocator {
public:
    GlyphLocator(const pdf::Bytes& program, TableRecord loca, TableRecord glyf, bool long_offsets)
        : program_(program), loca_(loca), glyf_(glyf), long_(long_offsets) {}

    // The glyph's bytes as (offset in the program, length); nothing when `loca` is inconsistent.
    std::optional<std::pair<std::size_t, std::size_t>> find(std::uint32_t glyph) const {
        const std::size_t entry = long_ ? 4 : 2;
        // A glyph's length is the gap between its own entry and the next, so both must lie in the
        // table: glyph 5 with 2-byte entries needs (5 + 2) * 2 = 14 bytes.
        if ((static_cast<std::size_t>(glyph) + 2) * entry > loca_.length) return std::nullopt;
        const auto at = [&](std::size_t i) -> std::size_t {
            const std::size_t pos = loca_.offset + i * entry;
            // Short entries store half the offset, so 0x0010 means byte 32.
            return long_ ? sfnt::u32(program_, pos) : std::size_t{sfnt::u16(program_, pos)} * 2;
        };
        const std::size_t start = at(glyph);
        const std::size_t end = at(glyph + 1);
        // Equal offsets are valid and mean a glyph without an outline, such as a space.
        if (end < start || end > glyf_.length) return std::nullopt;
        return std::pair{glyf_.offset + start, end - start};
    }

private:
    const pdf::Bytes& program_;
    TableRecord loca_;
    TableRecord glyf_;
    bool long_;
};

// Adds the components of composite glyphs, recursively; false when a glyph is malformed.
bool close_over_components(const pdf::Bytes& program, const GlyphLocator& locator, std::uint32_t glyph_count,
                           std::set<std::uint32_t>& glyphs) {
    // A glyph joins the work list only when it is new to the set, so shared components are read
    // once and glyphs that refer to each other cannot loop forever.
    std::vector<std::uint32_t> work(glyphs.begin(), glyphs.end());
    while (!work.empty()) {
        const std::uint32_t glyph = work.back();
        work.pop_back();
        const auto found = locator.find(glyph);
        if (!found) return false;
        const auto [start, length] = *found;
        // The first 16 bits are the contour count, negative for a composite glyph. Simple glyphs,
        // and those shorter than the 10-byte glyph header, have no components to follow.
        if (length < 10 || static_cast<std::int16_t>(sfnt::u16(program, start)) >= 0) continue;
        std::size_t at = 10;
        while (true) {
            if (at + 4 > length) return false;
            const std::uint16_t flags = sfnt::u16(program, start + at);
            const std::uint32_t component = sfnt::u16(program, start + at + 2);
            // A component number at or past the glyph count is skipped without refusing the font.
            if (component < glyph_count && glyphs.insert(component).second) work.push_back(component);
            if ((flags & kMoreComponents) == 0) break;
            // Steps over flags, glyph number, arguments and scale to the next component: word
            // arguments with a single scale take 4 + 4 + 2 = 10 bytes, byte arguments without one
            // take 6.
            at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
            if (flags & kHaveScale) {
                at += 2;
            } else if (flags & kHaveXYScale) {
                at += 4;
            } else if (flags & kHaveTwoByTwo) {
                at += 8;
            }
        }
    }
    return true;
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. Missing bytes of the last word
// count as zero, matching the padding write_font adds: 01 02 03 04 05 gives 0x01020304 +
// 0x05000000 = 0x06020304.
std::uint32_t checksum(const pdf::Bytes& table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    return sum;
}

pdf::Bytes write_font(std::uint32_t version, std::vector<std::pair<std::uint32_t, pdf::Bytes>> tables) {
    // The format wants directory records in ascending tag order, since readers may search them by
    // halves.
    std::stable_sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto n = static_cast<std::uint16_t>(tables.size());
    pdf::Bytes out;
    sfnt::put32(out, version);
    sfnt::put16(out, n);
    sfnt::put_search_fields(out, n, 16);
    // Table data starts after the 12-byte header and the 16-byte records, at 172 for ten tables.
    // Offsets are fixed here before any data is written, so the second loop must keep the same
    // order and padding.
    std::size_t offset = 12 + 16 * std::size_t{n};
    for (const auto& [tag, bytes] : tables) {
        sfnt::put32(out, tag);
        sfnt::put32(out, checksum(bytes));
        sfnt::put32(out, static_cast<std::uint32_t>(offset));
        // The length is recorded without padding, while the offset advances by the padded size: a
        // 5-byte table occupies 8.
        sfnt::put32(out, static_cast<std::uint32_t>(bytes.size()));
        offset += (bytes.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, bytes] : tables) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

}  // namespace

// Hashes the program's length, its first 4096 bytes and the glyph numbers. The set yields these in
// ascending order, so equal input gives an equal tag; later program bytes do not affect it.
std::string subset_tag(const pdf::Bytes& program, const std::set<std::uint32_t>& glyphs) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const auto feed = [&](std::uint8_t byte) {
        h ^= byte;
        h *= 0x100000001b3ULL;
    };
    const std::uint64_t length = program.size();
    for (int shift = 56; shift >= 0; shift -= 8) feed(static_cast<std::uint8_t>(length >> shift));
    for (std::size_t i = 0; i < std::min<std::size_t>(program.size(), 4096); ++i) feed(program[i]);
    for (const std::uint32_t g : glyphs) {
        for (int shift = 24; shift >= 0; shift -= 8) feed(static_cast<std::uint8_t>(g >> shift));
    }
    std::string tag;
    // Takes base-26 digits, lowest first: a hash of 27 would give BBAAAA.
    for (int k = 0; k < 6; ++k) {
        tag += static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return tag;
}

std::optional<pdf::Bytes> subset_truetype(const pdf::Bytes& program, const std::set<char32_t>& characters,
                                          CharacterMap map) {
    if (program.size() < 6) return std::nullopt;
    const std::uint32_t version = sfnt::u32(program, 0);
    // Other signatures are refused, among them OTTO fonts and font collections.
    if (version != 0x00010000 && version != font_table_tag("true")) return std::nullopt;
    const std::size_t table_count = sfnt::u16(program, 4);
    if (table_count == 0) return std::nullopt;
    std::vector<TableRecord> records;
    for (std::size_t i = 0; i < table_count; ++i) {
        // Each directory record holds tag, checksum, offset and length; the checksum at +4 is not
        // read.
        const std::size_t at = 12 + 16 * i;
        if (at + 16 > program.size()) return std::nullopt;
        TableRecord r{sfnt::u32(program, at), sfnt::u32(program, at + 8), sfnt::u32(program, at + 12)};
        if (r.offset + r.length > program.size()) return std::nullopt;
        records.push_back(r);
    }
    const auto table = [&](const char(&tag)[5]) -> std::optional<TableRecord> {
        for (const auto& r : records) {
            if (r.tag == font_table_tag(tag)) return r;
        }
        return std::nullopt;
    };
    const auto head = table("head"), loca = table("loca"), glyf = table("glyf"), maxp = table("maxp");
    // The minimum lengths cover the fields read below: the offset format at bytes 50 and 51 of
    // head, and the glyph count at bytes 4 and 5 of maxp.
    if (!head || !loca || !glyf || !maxp || head->length < 52 || maxp->length < 6) return std::nullopt;
    const auto font = pdf::FontProgram::parse(program);
    if (!font) return std::nullopt;
    const bool long_offsets = sfnt::u16(program, head->offset + 50) != 0;
    const std::uint32_t glyph_count = sfnt::u16(program, maxp->offset + 4);
    const GlyphLocator locator(program, *loca, *glyf, long_offsets);

    // Glyph 0 is what a reader draws for an unmapped character, so it stays even when no character
    // asks for it.
    std::set<std::uint32_t> glyphs = {0};
    std::map<char32_t, std::uint16_t> mapped;
    if (font->has_unicode_map()) {
        for (const char32_t c : characters) {
            if (const std::uint32_t g = font->glyph_of(c); g != 0) {
                glyphs.insert(g);
                mapped.emplace(c, static_cast<std::uint16_t>(g));  // TrueType counts glyphs in 16 bits
            }
        }
    }
    // Stays empty when the whole map is wanted, when there is no Unicode map or when the new table
    // would be too large; the original cmap is then copied.
    const std::optional<pdf::Bytes> used_map =
        map == CharacterMap::UsedOnly && font->has_unicode_map() ? character_map_table(mapped) : std::nullopt;
    // Must run before the outlines are written and the tag is computed, as both depend on the
    // completed set.
    if (!close_over_components(program, locator, glyph_count, glyphs)) return std::nullopt;

    pdf::Bytes new_glyf;
    pdf::Bytes new_loca;
    for (std::uint32_t g = 0; g < glyph_count; ++g) {
        // Every glyph number gets an entry, and a dropped glyph shares its offset with the next,
        // so its length is zero. With glyph 0 of 40 bytes, glyph 1 dropped and glyph 2 of 10 bytes
        // padded to 12, the entries are 0, 40, 40 and 52.
        sfnt::put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));
        if (!glyphs.contains(g)) continue;
        const auto found = locator.find(g);
        if (!found) return std::nullopt;
        const auto begin = program.begin() + static_cast<std::ptrdiff_t>(found->first);
        new_glyf.insert(new_glyf.end(), begin, begin + static_cast<std::ptrdiff_t>(found->second));
        new_glyf.resize((new_glyf.size() + 3) / 4 * 4, 0);
    }
    // The extra last entry marks where the final glyph ends.
    sfnt::put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));

    const auto slice = [&](const TableRecord& r) {
        const auto begin = program.begin() + static_cast<std::ptrdiff_t>(r.offset);
        return pdf::Bytes(begin, begin + static_cast<std::ptrdiff_t>(r.length));
    };
    pdf::Bytes new_head = slice(*head);
    // The checksum adjustment covered the old file, so its value is cleared before the table's own
    // checksum is taken.
    sfnt::set32(new_head, 8, 0);
    // Selects 4-byte loca entries, the form new_loca is written in whatever the original used.
    new_head[50] = 0;
    new_head[51] = 1;
    const std::string tag = subset_tag(program, glyphs);

    std::vector<std::pair<std::uint32_t, pdf::Bytes>> out;
    for (const auto& r : records) {
        if (r.tag == font_table_tag("glyf")) {
            out.emplace_back(r.tag, new_glyf);
        } else if (r.tag == font_table_tag("loca")) {
            out.emplace_back(r.tag, new_loca);
        } else if (r.tag == font_table_tag("head")) {
            out.emplace_back(r.tag, new_head);
        } else if (r.tag == font_table_tag("cmap") && used_map) {
            // This case must come before the general copy, because cmap is also in kCopiedTables.
            out.emplace_back(r.tag, *used_map);
        } else if (r.tag == font_table_tag("name")) {
            pdf::Bytes original = slice(r);
            auto renamed = subset_name_table(original, tag);
            // A name table that cannot be rewritten is kept as it was and does not fail the
            // subset.
            out.emplace_back(r.tag, renamed ? std::move(*renamed) : std::move(original));
        } else if (std::find(kCopiedTables.begin(), kCopiedTables.end(), r.tag) != kCopiedTables.end()) {
            out.emplace_back(r.tag, slice(r));
        }
    }
    return write_font(version, std::move(out));
}

std::map<FontKey, pdf::Bytes> subset_fonts(std::map<FontKey, UsedFont> used, CharacterMap map) {
    std::map<FontKey, pdf::Bytes> programs;
    for (auto& [key, font] : used) {
        const pdf::SharedBytes& program = font.entry.program;
        if (!program) {
            // A font without a program still gets an entry, with empty bytes, so the result has
            // every key of `used`.
            programs.emplace(key, pdf::Bytes{});
            continue;
        }
        auto subset = subset_truetype(*program, font.characters, map);
        programs.emplace(key, subset ? std::move(*subset) : *program);
    }
    return programs;
}

}  // namespace fontsubset
