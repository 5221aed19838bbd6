#pragma once
// The faces an edited paragraph is written in, chosen once for the whole text so that measuring,
// writing, the editors' drawing and the format bar's font name all agree.
//
// The text set in one font of the block (one family in one face: bold, italic) is written, by
// preference, in:
//   1. that font itself, when it draws every character set in it and can be embedded again (a
//      system face, or a document font whose program is TrueType);
//   2. an installed face of the same family;
//   3. its metric-compatible substitute (Times → Liberation Serif, Helvetica → Liberation Sans…);
//   4. a stand-in of its kind (serif, sans or mono), for families without either;
// the first of them that draws every character, else the first there is. Text in the standard
// Helvetica stays in it for what WinAnsi encodes. A character the chosen face lacks is written in
// the first installed face that draws it (the same list, then DejaVu Sans, then any installed
// face); a character no face draws is reported, never replaced.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "pdf/font_entry.h"
#include "text/rich_text.h"
#include "text/text_block.h"

namespace pdf {

class WritingFaces {
public:
    // Chooses the faces for `spans` set in `block`'s fonts. Looks installed fonts up on first use
    // (the lookups are kept for the whole run).
    WritingFaces(const TextBlock& block, const std::vector<StyledSpan>& spans);
    WritingFaces(const WritingFaces&) = delete;
    WritingFaces& operator=(const WritingFaces&) = delete;

    // The face that writes `c` in `style`; nullptr for the standard Helvetica of the style (also
    // for white space its face lacks, which is then only a distance, and for missing characters).
    const FontEntry* face(char32_t c, const CharStyle& style) const;
    // The advance of `c` in `style` as written, letter spacing included.
    float advance(char32_t c, const CharStyle& style) const;
    // The characters no installed face draws, each once, in text order.
    const std::u32string& missing() const { return missing_; }
    // The font list as it will be written, for the editors: the block's entries each replaced by
    // the face that writes text of its family and face, then the faces chosen for the styles no
    // entry has. Same positions as the block's list, so a style's font index keeps its meaning.
    std::vector<FontEntry> shown_fonts() const;

private:
    // The text set in one font of the block in one face; font 0: the standard Helvetica.
    using GroupKey = std::tuple<std::uint16_t, bool, bool>;
    struct Group {
        const FontEntry* primary = nullptr;            // nullptr: the standard Helvetica
        std::vector<const FontEntry*> candidates;      // in order of preference, primary first
        std::map<char32_t, const FontEntry*> others;   // characters the primary lacks
    };

    GroupKey key_of(const CharStyle& style) const;
    Group& group(const GroupKey& key);
    const Group* find_group(const CharStyle& style) const;
    bool draws(const FontEntry* face, char32_t c) const;
    // Keeps a face for the life of this object; the returned pointer stays valid.
    const FontEntry* keep(FontEntry face);
    std::vector<const FontEntry*> candidates_for(const GroupKey& key);
    const FontEntry* rescue(const Group& group, char32_t c, bool bold, bool italic);

    const TextBlock& block_;
    std::deque<FontEntry> kept_;
    std::map<GroupKey, Group> groups_;
    std::u32string missing_;
};

// The metric-compatible family installed in place of a PDF font's family (matched on the family
// or base name, in lower case without spaces and hyphens): Times, Nimbus Roman, TeX Gyre Termes →
// Liberation Serif; Helvetica, Arial, Nimbus Sans, TeX Gyre Heros → Liberation Sans; Courier,
// Nimbus Mono, TeX Gyre Cursor → Liberation Mono; Calibri → Carlito; Cambria → Caladea.
std::optional<std::string_view> metric_substitute(std::string_view name);

// The installed family that stands in for a font of which neither the family nor a substitute is
// installed: Liberation Mono, Liberation Sans or Liberation Serif, after the kind its name tells
// (TeX's cmtt/cmss names included); serif when it tells nothing.
std::string_view stand_in_family(std::string_view name);

// The family part of a PDF font's base name: without its subset tag, cut before its first "-" or
// "," (ABCDEF+NimbusRomNo9L-Regu → NimbusRomNo9L, TimesNewRoman,Bold → TimesNewRoman).
std::string base_family_key(std::string_view name);

}  // namespace pdf
