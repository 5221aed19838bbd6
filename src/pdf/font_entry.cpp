#include "pdf/font_entry.h"

#include <algorithm>
#include <array>

#include "pdf/font_program.h"
#include "pdf/unicode_space.h"

namespace pdf {
namespace {

// Smallest sfnt a reader can take: the table directory header.
constexpr std::size_t min_program_size = 12;
// The OS/2 table of version 0 ends at byte 78; fsType sits at byte 8 of every version.
constexpr std::size_t min_os2_size = 78;
constexpr std::size_t fs_type_offset = 8;
// fsType bit: the licence restricts embedding entirely.
constexpr unsigned restricted_licence_embedding = 0x0002;

bool has_truetype_outlines_header(const Bytes& program) {
    constexpr std::array<std::uint8_t, 4> version_1{0x00, 0x01, 0x00, 0x00};
    constexpr std::array<std::uint8_t, 4> apple_true{'t', 'r', 'u', 'e'};
    if (program.size() < 4) return false;
    return std::equal(version_1.begin(), version_1.end(), program.begin()) ||
           std::equal(apple_true.begin(), apple_true.end(), program.begin());
}

bool forbids_embedding(const FontProgram& font) {
    const auto os2 = font.table(font_table_tag("OS/2"));
    // A table too short for version 0 is not looked into: its fsType cannot be trusted.
    if (!os2 || os2->size() < min_os2_size) return false;
    const unsigned fs_type = static_cast<unsigned>((*os2)[fs_type_offset]) << 8 | (*os2)[fs_type_offset + 1];
    return (fs_type & restricted_licence_embedding) != 0;
}

// Runs `ask` with the program's view and the glyph of `character` when the program can be read,
// has a usable Unicode map and maps the character; otherwise returns `otherwise`.
template <typename T, typename Ask>
T with_mapped_glyph(const SharedBytes& program, char32_t character, T otherwise, Ask ask) {
    if (!program || program->size() < min_program_size) return otherwise;
    const auto font = FontProgram::parse(*program);
    if (!font) return otherwise;
    const auto cmap_length = font->table_length(font_table_tag("cmap"));
    if (!cmap_length || *cmap_length <= 3 || !font->has_unicode_map()) return otherwise;
    const std::uint32_t glyph = font->glyph_of(character);
    if (glyph == 0) return otherwise;
    return ask(*font, glyph);
}

}  // namespace

bool FontEntry::has_glyph(char32_t character) const {
    return with_mapped_glyph(program, character, false, [&](const FontProgram& font, std::uint32_t glyph) {
        if (is_unicode_white_space(character)) return true;
        const auto segments = font.outline_segment_count(glyph);
        return segments.has_value() && *segments >= 1;
    });
}

float FontEntry::advance(char32_t character, float size) const {
    return with_mapped_glyph(program, character, 0.0f, [&](const FontProgram& font, std::uint32_t glyph) {
        const auto units = font.advance_units(glyph);
        const int units_per_em = font.units_per_em();
        if (!units || *units == 0 || units_per_em <= 0) return 0.0f;
        return static_cast<float>(*units) * size / static_cast<float>(units_per_em);
    });
}

std::optional<FontEntry> font_entry_from_face(std::string name, std::string family, bool bold, bool italic,
                                              Bytes program) {
    // CFF outlines ("OTTO") and collections ("ttcf") cannot be embedded as a TrueType font file.
    if (!has_truetype_outlines_header(program)) return std::nullopt;
    if (program.size() < min_program_size) return std::nullopt;
    {
        const auto font = FontProgram::parse(program);
        if (!font || !font->maps_any_character() || forbids_embedding(*font)) return std::nullopt;
    }
    return FontEntry{.name = std::move(name),
                     .family = std::move(family),
                     .program = share(std::move(program)),
                     .bold = bold,
                     .italic = italic,
                     .system = true};
}

}  // namespace pdf
