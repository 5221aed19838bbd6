#pragma once
// An editable paragraph read from a page: its text with one style per character, its fonts, its
// layout settings, where it stands and which page objects draw it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/font_entry.h"
#include "pdf/glyph_memo.h"
#include "pdf/page_elements.h"
#include "text/rich_text.h"

namespace pdf {

// What measuring and writing a block learn about its fonts, kept for the block's copies.
struct BlockFontCache {
    GlyphMemo glyphs;
    std::mutex mutex;
    // The installed faces of a document font's family, for the characters its subset lacks.
    std::unordered_map<std::string, std::vector<FontEntry>> system_faces;
};

struct TextBlock {
    // The usable fonts of the page; a style's font k >= 1 is entry k (counted from 1).
    std::vector<FontEntry> fonts;
    // The text as read: lines joined by a space, paragraphs by a line feed.
    std::vector<StyledSpan> spans;
    LayoutParams layout;
    // The text objects that draw the paragraph, in reading order, then the blank ones inside it.
    std::vector<std::uint64_t> object_indices;
    // From the top of `bounds` down to the first baseline; absent when implausible.
    std::optional<float> first_baseline;
    std::uint64_t page = 0;
    std::uint64_t generation = 0;  // the document generation at which the block was read
    Rect bounds;
    std::uint64_t line_count = 0;
    // Left and right edges of a box width the user fixed in an editor; absent: natural width.
    std::optional<std::pair<float, float>> fixed_box;
    // From the left of `bounds` to the text origin of the leftmost piece.
    float origin_offset = 0;
    TextAlign align = TextAlign::Left;

    std::shared_ptr<BlockFontCache> font_cache = std::make_shared<BlockFontCache>();

    // The entry of `style`: entry k when it has the style's face, else the first entry of the
    // same family with that face; nothing for the standard family.
    const FontEntry* entry_for(const CharStyle& style) const;

    // The font that writes `c` in `style`, nothing for the standard font: the style's entry when
    // it draws `c`; when it is a document font that lacks `c` (a subset), the installed face of its
    // family and the style's face when that draws `c`. Hyphen-like characters: always nothing.
    const FontEntry* writer_for(char32_t c, const CharStyle& style) const;

    // The advance of `c` in `style`: the block font's where it writes `c`, else the standard
    // font's. Letter spacing included.
    float char_advance(char32_t c, const CharStyle& style) const;
};

// Hyphens, dashes, low line and minus sign: always written and measured in the standard font.
bool is_hyphen_like(char32_t c);

}  // namespace pdf
