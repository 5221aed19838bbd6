#pragma once
// Reading the text of pages through the engine's text page: the pieces the page text, the text
// selection, the line rectangles under a drag and the search share. The operations themselves are
// declared in text_reading.h, their records in text_selection.h and search_hit.h.
//
// All geometry is in PDF points in the page's user space (origin at the lower left of the page's
// coordinate system, y upwards, the page's /Rotate not applied), as the engine's text page
// reports it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "organise/search_hit.h"
#include "organise/text_selection.h"
#include "pdf/app_error.h"
#include "pdf/engine_handles.h"
#include "pdf/page_elements.h"

class Document;

namespace pdf {

class EngineDocument;

// One character of a page in the engine's character order.
struct PageChar {
    char32_t code_point = 0;  // U+FFFD for a value that is not a Unicode scalar value
    bool has_box = false;
    Rect box;  // normalised
};

// A search stops after this many hits: a common word in a long document would otherwise build a
// list nobody reads.
inline constexpr std::size_t kMaxSearchHits = 2000;

// A search leaves out the segments of a match thinner than this: the engine's artefacts (a match
// ending at a line break), not text.
inline constexpr float kMinSegmentSide = 0.5f;

// Not a control character: at least U+0020 and outside U+007F…U+009F.
bool is_printable(char32_t code_point);

// Whether a character box spanning `bottom`…`top` stands in the row of a line whose first box
// spans `row_bottom`…`row_top`: their vertical extents overlap by at least half the lower of the
// two heights. A NaN edge never joins a row.
bool shares_row(float row_bottom, float row_top, float bottom, float top);

// Whether a character box is more than a point. The engine gives the spaces and line breaks it
// inserts itself a box shrunk to a point on the baseline, which lies in the row below the glyphs
// beside it: such a box would add an empty rectangle under every line.
bool marks_a_row(const Rect& box);

// Groups boxes into rows (shares_row, against each row's first box) and answers the union of each
// row, sorted top row first, then
// by left edge; rows equal on both keys keep the order in which they first appeared. Boxes that
// do not mark a row are left out.
std::vector<Rect> line_rectangles(std::span<const Rect> boxes);

// A page and its engine text page, both open; the text page is closed first.
struct LoadedTextPage {
    PageHandle page;
    TextPageHandle text;
};

// The engine's own search of `needle` (already trimmed) on an open text page: one hit per line
// segment of each match, appended to `hits` up to kMaxSearchHits in all.
Status search_text_page(FPDF_TEXTPAGE text, std::size_t index, std::u16string_view needle, bool match_case,
                        bool whole_word, std::vector<SearchHit>& hits);

// Opens page `index` of `document` and its text page. Fails with the page's error or, when the
// engine builds no text page, with the engine's error.
Result<LoadedTextPage> load_text_page(const Document& document, std::size_t index);
// The same on an engine document of one's own (a search's worker, a text-pages helper).
Result<LoadedTextPage> load_text_page(const EngineDocument& document, std::size_t index);

// The text the engine gives inside `rect` (FPDFText_GetBoundedText), trailing NULs dropped and
// unpaired surrogates replaced by U+FFFD; `expected` is a guess of its length in characters that
// spares the engine a second pass when it is large enough. Never fails: no text is an empty text.
std::string bounded_text(FPDF_TEXTPAGE text_page, const Rect& rect, std::size_t expected);

}  // namespace pdf
