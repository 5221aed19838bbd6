#pragma once
// A usable font program of a text block: a system face or a font embedded in the document, which
// text can be measured and set in and which can be embedded again.

#include <optional>
#include <string>

#include "pdf/bytes.h"

namespace pdf {

struct FontEntry {
    // The face's base name: for a system face the family without spaces, then "-Bold" and/or
    // "-Italic"; for a document font its base name without the subset tag.
    std::string name;
    // For a system face the family it was looked up under; for a document font the family the
    // PDF engine reports.
    std::string family;
    // The complete font program (for a system face the whole file). Shared, never copied, by the
    // entries made from one lookup.
    SharedBytes program;
    bool bold = false;
    bool italic = false;    // italic or oblique
    bool system = false;    // true for a system face, false for a font taken from the document

    // Whether the program can draw `character`: the Unicode map sends it to a glyph, and that
    // glyph has an outline (white space needs none). Parses the program again on each call.
    bool has_glyph(char32_t character) const;

    // The advance width of `character` in the unit of `size` (the font size it is set at); 0.0
    // when the program cannot be read, does not map the character or gives it no advance.
    float advance(char32_t character, float size) const;
};

// A system-face entry over `program` when the program can be embedded again: TrueType outlines
// (sfnt version 1.0 or "true"), readable, a Unicode map with at least one glyph, and no
// restricted-licence bit in OS/2 fsType. Nothing otherwise; never fails.
std::optional<FontEntry> font_entry_from_face(std::string name, std::string family, bool bold, bool italic,
                                              Bytes program);

}  // namespace pdf
