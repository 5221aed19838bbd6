#pragma once
// An editable paragraph read from a page: its text with one style per character, its fonts, its
// layout settings, where it stands and which page objects draw it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/font_entry.h"
#include "pdf/glyph_memo.h"
#include "pdf/matrix.h"
#include "pdf/page_elements.h"
#include "text/rich_text.h"

namespace pdf {

// What measuring and writing a block learn about its fonts, kept for the block's copies.
struct BlockFontCache {
    GlyphMemo glyphs;
};

// One line of a paragraph as read: where its text lies in the block's text and what draws it.
struct ReadLine {
    std::size_t begin = 0;  // its first character in the block's text (code points)
    std::vector<std::uint64_t> objects;  // its text objects
    float baseline = 0;     // the page height of its baseline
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
    // The lines as read, top to bottom; empty for text that is not on the page yet.
    std::vector<ReadLine> lines;
    // Left and right edges of a box width the user fixed in an editor; absent: natural width.
    std::optional<std::pair<float, float>> fixed_box;
    // From the left of `bounds` to the text origin of the leftmost piece.
    float origin_offset = 0;
    // The width of the widest line as set: from the text origin of its first piece to the end of
    // its last one's advance, which the glyphs' side bearings make wider than `bounds`.
    float set_width = 0;
    TextAlign align = TextAlign::Left;
    // Left and right edges of the text column the paragraph stands in: the widest line of the
    // page's text across the paragraph. A one-line paragraph may grow up to them.
    std::pair<float, float> column{0, 0};
    // The top of the nearest text below the paragraph within its column; absent when none.
    std::optional<float> text_below;
    // How far a paragraph of one line can grow to the left and to the right: its column, less the
    // other text on its line.
    std::pair<float, float> line_room{0, 0};
    // New text on a page turned by /Rotate is laid out in the page as the user sees it, where it
    // reads upright: this maps that frame to the page. Absent: the block is in page space.
    std::optional<Matrix> placement;

    std::shared_ptr<BlockFontCache> font_cache = std::make_shared<BlockFontCache>();

    // The entry of `style`: entry k when it has the style's face, else the first entry of the
    // same family with that face; nothing for the standard family.
    const FontEntry* entry_for(const CharStyle& style) const;

    // The advance of `c` in `style` as the text was read: the style's entry's where it draws `c`,
    // else the standard font's. Letter spacing included. (Edited text is measured in the faces
    // it will be written in: text/writing_faces.h.)
    float char_advance(char32_t c, const CharStyle& style) const;
};

// What a paragraph commit tells its caller besides success.
struct ParagraphCommit {
    // The new text needs more room than there was: it now runs into the text below it.
    bool overlaps_text_below = false;
};

}  // namespace pdf
