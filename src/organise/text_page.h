#pragma once
// Reading the text of pages through the engine's text page: the records the page text, the text
// selection, the line rectangles under a drag and the search answer with, and the pieces they
// share. The Document operations themselves are declared in pdf/document.h.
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

#include "pdf/app_error.h"
#include "pdf/engine_handles.h"

class Document;

namespace pdf {

// A rectangle of a page: x_min, y_min, x_max, y_max.
struct TextRect {
    float x_min = 0;
    float y_min = 0;
    float x_max = 0;
    float y_max = 0;
    bool operator==(const TextRect&) const = default;
};

// One character of a page in the engine's character order.
struct PageChar {
    char32_t code_point = 0;  // U+FFFD for a value that is not a Unicode scalar value
    bool has_box = false;
    TextRect box;  // normalised
};

// The text between two points of a page.
struct TextSelection {
    std::string text;             // UTF-8, carriage returns left out
    std::vector<TextRect> boxes;  // the printable selected characters that have a box, in order
    std::vector<TextRect> lines;  // one rectangle per row of text, top row first
};

// One line segment of a search match.
struct SearchHit {
    std::string text;       // the page text inside `rect`, trimmed
    std::size_t page = 0;   // 0-based
    TextRect rect;
};

// A search stops after this many hits: a common word in a long document would otherwise build a
// list nobody reads.
inline constexpr std::size_t kMaxSearchHits = 2000;

// Not a control character: at least U+0020 and outside U+007F…U+009F.
bool is_printable(char32_t code_point);

// The row of a character whose box spans `y_min`…`y_max`: its vertical centre divided by 4,
// rounded half away from zero (NaN gives 0, values past the 32-bit range saturate). Characters
// of one 4-point band share a row.
std::int32_t row_key(float y_min, float y_max);

// Whether a character box is more than a point. The engine gives the spaces and line breaks it
// inserts itself a box shrunk to a point on the baseline, which lies in the row below the glyphs
// beside it: such a box would add an empty rectangle under every line.
bool marks_a_row(const TextRect& box);

// Groups boxes into rows (row_key) and answers the union of each row, sorted top row first, then
// by left edge; rows equal on both keys keep the order in which they first appeared. Boxes that
// do not mark a row are left out.
std::vector<TextRect> line_rectangles(std::span<const TextRect> boxes);

// `text` without Unicode white space at either end; invalid UTF-8 becomes U+FFFD.
std::string trim_unicode_space(std::string_view text);
std::u16string trim_unicode_space(std::u16string_view text);

// A page and its engine text page, both open; the text page is closed first.
struct LoadedTextPage {
    PageHandle page;
    TextPageHandle text;
};

// Opens page `index` of `document` and its text page. Fails with the page's error or, when the
// engine builds no text page, with the engine's error.
Result<LoadedTextPage> load_text_page(const Document& document, std::size_t index);

// The text the engine gives inside `rect` (FPDFText_GetBoundedText), trailing NULs dropped and
// unpaired surrogates replaced by U+FFFD; `expected` is a guess of its length in characters that
// spares the engine a second pass when it is large enough. Never fails: no text is an empty text.
std::string bounded_text(FPDF_TEXTPAGE text_page, const TextRect& rect, std::size_t expected);

}  // namespace pdf
