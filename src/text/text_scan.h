#pragma once
// The first half of reading a paragraph: a page's visible text objects as pieces, grouped into
// lines and line segments, with the drawings that can separate text and the page's usable fonts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/document.h"
#include "pdf/engine.h"
#include "pdf/font_entry.h"
#include "pdf/page_elements.h"
#include "text/text_block.h"

namespace pdf {

// One visible, non-blank, upright text object.
struct TextPiece {
    std::string text;                 // no-break spaces as spaces, trailing CR and LF removed
    std::optional<float> advance;     // in its block font; absent for the standard family
    std::uint64_t object_index = 0;
    float left = 0, bottom = 0, right = 0, top = 0;
    float size = 1;                   // font size times the vertical scale, at least 1
    std::uint16_t font = 0;           // block font index, 0 for the standard family
    std::uint8_t red = 0, green = 0, blue = 0;
    bool bold = false;
    bool italic = false;
    float origin_x = 0, origin_y = 0;
};

// A line, or a segment of one: its pieces (a segment's ordered by left edge).
struct LineSegment {
    std::vector<TextPiece> pieces;
    float baseline = 0;
    float mid = 0;       // baseline + 0.3 × the line's largest size
    float max_size = 0;  // the largest size of the record's own pieces
};

struct TextScan {
    std::vector<LineSegment> segments;  // lines top to bottom, segments left to right
    std::vector<Rect> obstacles;        // rules, boxes and forms that can separate text
    std::vector<std::pair<Rect, std::uint64_t>> blanks;  // blank text objects and their indices
    std::vector<FontEntry> fonts;       // the block font list
    // What measuring the pieces learnt of the fonts, for the block read from the scan.
    std::shared_ptr<BlockFontCache> font_cache = std::make_shared<BlockFontCache>();
};

// The bounds of a segment's pieces.
Rect segment_bounds(const LineSegment& segment);

// Reads page `page` of the document into a scan. Changes nothing.
Result<TextScan> scan_text_segments(const Document& document, std::size_t page);

// The segment under (x, y): inside its bounds first, else near its line's middle.
std::optional<std::size_t> segment_at(const std::vector<LineSegment>& segments, float x, float y);

// A font's base name without its subset tag (six capitals and "+" in front).
std::string untagged_font_name(std::string_view name);

// (bold, italic) of an engine font, from its name, weight and flags.
std::pair<bool, bool> font_bold_italic(FPDF_FONT font);

// The text of every text object of the page, from one pass over the engine's text page; keyed
// by object. Gives what FPDFTextObj_GetText gives, without walking the page once per object.
std::vector<std::pair<FPDF_PAGEOBJECT, std::string>> object_texts(FPDF_TEXTPAGE text_page);

}  // namespace pdf
