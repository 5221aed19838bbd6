// The `name` table of a subset font.
#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/utf8.h"
#include "text/font_subset.h"
#include "text/sfnt_bytes.h"

namespace fontsubset {

namespace {

constexpr std::uint16_t kPostScriptName = 6;
constexpr std::uint16_t kFamilyName = 1;
constexpr std::uint16_t kWindows = 3;
constexpr std::uint16_t kUnicode = 0;

// One name with its own copy of the string bytes, still in the platform's encoding, so it can be
// changed without touching the source table.
struct NameRecord {
    std::uint16_t platform = 0;
    std::uint16_t encoding = 0;
    std::uint16_t language = 0;
    std::uint16_t name_id = 0;
    pdf::Bytes text;
};

// Names of these platforms are big-endian UTF-16; those of other platforms are read one byte per
// character.
bool is_utf16_platform(std::uint16_t platform) { return platform == kUnicode || platform == kWindows; }

std::u32string decode_utf16be(const pdf::Bytes& bytes) {
    std::u16string units;
    // An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
    }
    return platform::utf8_to_utf32(platform::utf16_to_utf8(units));
}

pdf::Bytes encode_utf16be(std::u32string_view text) {
    pdf::Bytes out;
    for (const char16_t unit : platform::utf8_to_utf16(platform::utf32_to_utf8(text))) {
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    return out;
}

// The name without a leading subset tag (six capitals and "+").
std::u32string without_tag(std::u32string name) {
    const auto plus = name.find(U'+');
    // Exactly six capitals must precede the plus: ABCDEF+Sans becomes Sans, while AB+Sans stays
    // whole. This keeps a font that is already a subset from gathering a second tag.
    if (plus == 6 && std::all_of(name.begin(), name.begin() + 6, [](char32_t c) { return c >= U'A' && c <= U'Z'; })) {
        name.erase(0, 7);
    }
    return name;
}

}  // namespace

std::string name_without_spaces(const pdf::Bytes& record) {
    std::u32string text = decode_utf16be(record);
    std::erase(text, U' ');
    return platform::utf32_to_utf8(text);
}

std::optional<pdf::Bytes> subset_name_table(const pdf::Bytes& table, const std::string& tag) {
    if (table.size() < 6) return std::nullopt;
    const std::size_t count = sfnt::u16(table, 2);
    const std::size_t string_offset = sfnt::u16(table, 4);
    std::vector<NameRecord> records;
    bool has_postscript_name = false;
    std::optional<std::string> family;
    const std::u32string tag32 = platform::utf8_to_utf32(tag);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + 12 * i;
        if (at + 12 > table.size()) return std::nullopt;
        NameRecord r{sfnt::u16(table, at), sfnt::u16(table, at + 2), sfnt::u16(table, at + 4), sfnt::u16(table, at + 6), {}};
        const std::size_t length = sfnt::u16(table, at + 8);
        // String positions count from the start of the string storage, not from the table's start.
        const std::size_t start = string_offset + sfnt::u16(table, at + 10);
        if (start + length > table.size()) return std::nullopt;
        r.text.assign(table.begin() + static_cast<std::ptrdiff_t>(start),
                      table.begin() + static_cast<std::ptrdiff_t>(start + length));
        // The output is written as version 0, which has no language-tag records, so names that
        // refer to them are dropped.
        if (r.language >= 0x8000) continue;  // language-tag records
        if (r.name_id == kPostScriptName) {
            std::u32string name;
            if (is_utf16_platform(r.platform)) {
                name = decode_utf16be(r.text);
            } else {
                for (const auto b : r.text) name += static_cast<char32_t>(b);
            }
            const std::u32string tagged = tag32 + U"+" + without_tag(std::move(name));
            if (is_utf16_platform(r.platform)) {
                r.text = encode_utf16be(tagged);
            } else {
                r.text = pdf::to_bytes(platform::utf32_to_utf8(tagged));
            }
            has_postscript_name = true;
        }
        // The first Windows family name is remembered in case a PostScript name has to be made
        // from it; such names may not contain spaces.
        if (!family && r.platform == kWindows && r.name_id == kFamilyName) family = name_without_spaces(r.text);
        records.push_back(std::move(r));
    }
    if (!has_postscript_name) {
        // The added record is Windows, Unicode BMP, US English. Without a family name, the tag
        // ABCDEF gives ABCDEF+Font.
        records.push_back({kWindows, 1, 0x0409, kPostScriptName,
                           encode_utf16be(tag32 + U"+" + platform::utf8_to_utf32(family.value_or("Font")))});
    }
    // The format wants records in this order, and an added one sits at the end until now. The
    // stable sort keeps records with equal keys in their original order.
    std::stable_sort(records.begin(), records.end(), [](const NameRecord& a, const NameRecord& b) {
        return std::tie(a.platform, a.encoding, a.language, a.name_id) <
               std::tie(b.platform, b.encoding, b.language, b.name_id);
    });

    pdf::Bytes out;
    sfnt::put16(out, 0);
    sfnt::put16(out, static_cast<std::uint16_t>(records.size()));
    // The string storage follows the 12-byte records directly, at byte 42 for three of them.
    sfnt::put16(out, static_cast<std::uint16_t>(6 + 12 * records.size()));
    std::size_t offset = 0;
    for (const auto& r : records) {
        // Lengths, offsets and the count are 16-bit fields. Each record gets its own string even
        // if the source shared one, so the storage can outgrow the original; subset_truetype then
        // keeps the old table.
        if (r.text.size() > 0xFFFF || offset > 0xFFFF || records.size() > 0xFFFF) return std::nullopt;
        for (const std::uint16_t v : {r.platform, r.encoding, r.language, r.name_id}) sfnt::put16(out, v);
        sfnt::put16(out, static_cast<std::uint16_t>(r.text.size()));
        sfnt::put16(out, static_cast<std::uint16_t>(offset));
        offset += r.text.size();
    }
    // Strings must follow in the record order, since the offsets above were summed that way.
    for (const auto& r : records) out.insert(out.end(), r.text.begin(), r.text.end());
    return out;
}

}  // namespace fontsubset
