/*
 * Opens a font held in memory with FreeType and answers questions about its tables, character map
 * and glyphs. Each parse starts a library of its own and opens one face in it, and the other
 * methods query that face. Loading a glyph overwrites the face's single glyph slot, so one view
 * must not be used by two threads at once.
 */
#include "pdf/font_program.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace pdf {
namespace {

// A result other than 0 would make FreeType stop walking the outline and report failure.
int count_segment(void* counter) {
    ++*static_cast<int*>(counter);
    return 0;
}

// A move only starts a contour and is not counted. A triangle gives one move and three lines, the
// closing one included, so it counts 3.
int on_move(const FT_Vector*, void*) { return 0; }
int on_line(const FT_Vector*, void* counter) { return count_segment(counter); }
int on_conic(const FT_Vector*, const FT_Vector*, void* counter) { return count_segment(counter); }
int on_cubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* counter) {
    return count_segment(counter);
}

}  // namespace

// This also destroys any face still open in the library, so releasing a face afterwards would free
// it twice.
void FontProgram::LibraryDone::operator()(FT_LibraryRec_* library) const noexcept {
    FT_Done_FreeType(library);
}

void FontProgram::FaceDone::operator()(FT_FaceRec_* face) const noexcept { FT_Done_Face(face); }

std::optional<FontProgram> FontProgram::parse(std::span<const std::uint8_t> program) {
    FontProgram view;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    // Owned before the face is opened, so the failure return below releases the library too.
    view.library_.reset(library);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, program.data(), static_cast<FT_Long>(program.size()), 0, &face) != 0) {
        return std::nullopt;
    }
    view.face_.reset(face);
    return view;
}

std::optional<std::size_t> FontProgram::table_length(std::uint32_t tag) const {
    FT_ULong length = 0;
    // With no buffer and a length of 0, FreeType only reports the table's length.
    if (FT_Load_Sfnt_Table(face_.get(), tag, 0, nullptr, &length) != 0) return std::nullopt;
    return static_cast<std::size_t>(length);
}

std::optional<Bytes> FontProgram::table(std::uint32_t tag) const {
    const auto length = table_length(tag);
    if (!length) return std::nullopt;
    Bytes bytes(*length);
    FT_ULong read = bytes.size();
    if (FT_Load_Sfnt_Table(face_.get(), tag, 0, bytes.data(), &read) != 0) return std::nullopt;
    return bytes;
}

bool FontProgram::has_unicode_map() const {
    // FreeType selects the best Unicode subtable when it opens the face, if there is one.
    return face_->charmap != nullptr && face_->charmap->encoding == FT_ENCODING_UNICODE;
}

std::uint32_t FontProgram::glyph_of(char32_t character) const {
    if (!has_unicode_map()) return 0;
    return FT_Get_Char_Index(face_.get(), character);
}

bool FontProgram::maps_any_character() const {
    if (!has_unicode_map()) return false;
    FT_UInt glyph = 0;
    // Leaves the glyph at 0 when the map is empty.
    FT_Get_First_Char(face_.get(), &glyph);
    return glyph != 0;
}

std::optional<int> FontProgram::outline_segment_count(std::uint32_t glyph) const {
    // No size is ever set on the face, so the outline has to be loaded in font units.
    if (FT_Load_Glyph(face_.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return std::nullopt;
    }
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
    const FT_Outline_Funcs counter_funcs{on_move, on_line, on_conic, on_cubic, 0, 0};
    int segments = 0;
    if (FT_Outline_Decompose(&slot->outline, &counter_funcs, &segments) != 0) return std::nullopt;
    // An empty outline, such as a space's, gives 0 rather than nothing.
    return segments;
}

std::optional<long> FontProgram::advance_units(std::uint32_t glyph) const {
    FT_Fixed advance = 0;
    // Without scaling the result is in font units, not 16.16 fixed point.
    if (FT_Get_Advance(face_.get(), glyph, FT_LOAD_NO_SCALE, &advance) != 0) return std::nullopt;
    return static_cast<long>(advance);
}

int FontProgram::units_per_em() const { return face_->units_per_EM; }

}  // namespace pdf
