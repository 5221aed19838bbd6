#include "organise/text_page.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "organise/text_reading.h"
#include "pdf/document.h"
#include "pdf/engine_document.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"

// The page's text, the text selection and the line rectangles under a drag: reading only, every
// text page opened here is closed on every path by its handle.

namespace pdf {

namespace {

Rect normalised(float left, float bottom, float right, float top) {
    return Rect{std::min(left, right), std::min(bottom, top), std::max(left, right), std::max(bottom, top)};
}

Rect united(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                    std::max(a.top, b.top)};
}

// The largest first guess of a text's length: beyond it the length is asked for.
constexpr std::size_t kMaxGuess = 1 << 20;

bool is_scalar_value(unsigned int value) { return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF); }

// The box the engine gives for a character when the caller wants the loose one: the loose box
// (font ascent to descent), else the tight glyph box, else none.
std::optional<Rect> loose_char_box(FPDF_TEXTPAGE text, int index) {
    const PdfiumApi& api = engine();
    FS_RECTF loose{};
    if (api.FPDFText_GetLooseCharBox(text, index, &loose)) {
        return normalised(loose.left, loose.bottom, loose.right, loose.top);
    }
    double left = 0, right = 0, bottom = 0, top = 0;
    if (api.FPDFText_GetCharBox(text, index, &left, &right, &bottom, &top)) {
        return normalised(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                          static_cast<float>(top));
    }
    return std::nullopt;
}

std::vector<PageChar> page_chars(FPDF_TEXTPAGE text) {
    const PdfiumApi& api = engine();
    const int count = std::max(api.FPDFText_CountChars(text), 0);
    std::vector<PageChar> chars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PageChar& c = chars[static_cast<std::size_t>(i)];
        const unsigned int value = api.FPDFText_GetUnicode(text, i);
        c.code_point = is_scalar_value(value) ? static_cast<char32_t>(value) : U'\uFFFD';
        if (auto box = loose_char_box(text, i)) {
            c.has_box = true;
            c.box = *box;
        }
    }
    return chars;
}

// How far `p` lies outside [low, high]; 0 inside.
float outside(float p, float low, float high) {
    if (p < low) return low - p;
    if (p > high) return p - high;
    return 0;
}

// The printable character with a box nearest to (x, y); the vertical distance weighs three times
// the horizontal one, so a point beside a line picks that line rather than the one above it. On a
// tie the earlier character wins.
std::optional<std::size_t> nearest_char(const std::vector<PageChar>& chars, float x, float y) {
    std::optional<std::size_t> best;
    float best_distance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const PageChar& c = chars[i];
        if (!c.has_box || !is_printable(c.code_point)) continue;
        const float dx = outside(x, c.box.left, c.box.right);
        const float dy = 3 * outside(y, c.box.bottom, c.box.top);
        const float distance = dx * dx + dy * dy;
        if (!best || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// Appends one character as UTF-16.
void append_utf16(std::u16string& out, char32_t code_point) {
    if (code_point >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(code_point);
    }
}

// The rectangle that bounds everything the page shows, in user space: the page's box (crop box
// within media box) united with its media box. Neither starts at 0,0 on every page, and a turned
// page's displayed width and height are not its user-space extent.
Rect page_text_box(FPDF_PAGE page) {
    const PdfiumApi& api = engine();
    std::optional<Rect> box;
    FS_RECTF bounds{};
    if (api.FPDF_GetPageBoundingBox(page, &bounds)) box = normalised(bounds.left, bounds.bottom, bounds.right, bounds.top);
    float left = 0, bottom = 0, right = 0, top = 0;
    if (api.FPDFPage_GetMediaBox(page, &left, &bottom, &right, &top)) {
        const Rect media = normalised(left, bottom, right, top);
        box = box ? united(*box, media) : media;
    }
    if (box) return *box;
    return Rect{0, 0, api.FPDF_GetPageWidthF(page), api.FPDF_GetPageHeightF(page)};
}

}  // namespace

bool is_printable(char32_t code_point) { return code_point >= 32 && !(code_point >= 127 && code_point <= 159); }

bool shares_row(float row_bottom, float row_top, float bottom, float top) {
    // In double: the extents of far-off boxes must not overflow to infinity.
    const double overlap = std::min<double>(row_top, top) - std::max<double>(row_bottom, bottom);
    const double lower = std::min<double>(row_top - row_bottom, top - bottom);
    return overlap >= 0 && overlap >= lower / 2;
}

bool marks_a_row(const Rect& box) { return !(box.left == box.right && box.bottom == box.top); }

std::vector<Rect> line_rectangles(std::span<const Rect> boxes) {
    // Grouped by overlap rather than by rounding centres to bands: two glyphs of one line whose
    // centres straddle a band boundary (a raised letter, a different font) stay one row.
    std::vector<Rect> lines;
    std::vector<Rect> first_boxes;
    std::size_t last = 0;  // most boxes join the row of the box before them
    for (const Rect& box : boxes) {
        if (!marks_a_row(box)) continue;
        const auto joins = [&](std::size_t row) {
            return shares_row(first_boxes[row].bottom, first_boxes[row].top, box.bottom, box.top);
        };
        std::optional<std::size_t> row;
        if (!lines.empty() && joins(last)) {
            row = last;
        } else {
            for (std::size_t i = 0; i < lines.size() && !row; ++i) {
                if (joins(i)) row = i;
            }
        }
        if (row) {
            lines[*row] = united(lines[*row], box);
            last = *row;
        } else {
            last = lines.size();
            lines.push_back(box);
            first_boxes.push_back(box);
        }
    }
    // A comparison with NaN is false both ways, so such rows count as equal and keep their order.
    std::stable_sort(lines.begin(), lines.end(), [](const Rect& a, const Rect& b) {
        if (a.top > b.top) return true;
        if (b.top > a.top) return false;
        return a.left < b.left;
    });
    return lines;
}

Result<LoadedTextPage> load_text_page(const Document& document, std::size_t index) {
    auto page = document.page(index);
    if (!page) return fail(page.error());
    TextPageHandle text(engine().FPDFText_LoadPage(page->get()));
    if (!text) return fail(engine_error("lecture du texte de la page"));
    return LoadedTextPage{std::move(*page), std::move(text)};
}

Result<LoadedTextPage> load_text_page(const EngineDocument& document, std::size_t index) {
    if (index > static_cast<std::size_t>(INT_MAX)) return fail(engine_error("ouverture d'une page"));
    PageHandle page(engine().FPDF_LoadPage(document.handle(), static_cast<int>(index)));
    if (!page) return fail(engine_error("ouverture d'une page"));
    TextPageHandle text(engine().FPDFText_LoadPage(page.get()));
    if (!text) return fail(engine_error("lecture du texte de la page"));
    return LoadedTextPage{std::move(page), std::move(text)};
}

std::string bounded_text(FPDF_TEXTPAGE text_page, const Rect& rect, std::size_t expected) {
    const PdfiumApi& api = engine();
    const double left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const auto read = [&](std::u16string& buffer) {
        const int written = api.FPDFText_GetBoundedText(text_page, left, top, right, bottom,
                                                        reinterpret_cast<unsigned short*>(buffer.data()),
                                                        static_cast<int>(buffer.size()));
        return static_cast<std::size_t>(std::max(written, 0));
    };
    // Each answer walks every character of the page: one call when the caller's guess holds the
    // text, else a second one that asks for the length first. That length counts characters, not
    // UTF-16 units: a character past U+FFFF takes two, and the engine adds a terminator, so twice
    // the count plus one holds every answer whole.
    std::u16string buffer(std::min<std::size_t>(expected, kMaxGuess) * 2 + 1, u'\0');
    std::size_t written = read(buffer);
    if (written >= buffer.size()) {
        const int characters = api.FPDFText_GetBoundedText(text_page, left, top, right, bottom, nullptr, 0);
        if (characters <= 0 || characters > std::numeric_limits<int>::max() / 2 - 1) return {};
        buffer.assign(static_cast<std::size_t>(characters) * 2 + 1, u'\0');
        written = std::min(read(buffer), buffer.size());
    }
    buffer.resize(written);
    while (!buffer.empty() && buffer.back() == u'\0') buffer.pop_back();
    // Lenient decoding: a lone surrogate (a broken ToUnicode map) costs one character, not the page.
    return platform::utf16_to_utf8(buffer);
}

}  // namespace pdf

// ---------------------------------------------------------------------------------------------
// Operations on a document

namespace organise {

pdf::Result<std::string> page_text(const Document& document, std::size_t index) {
    auto loaded = pdf::load_text_page(document, index);
    if (!loaded) return pdf::fail(loaded.error());
    // Line breaks and spaces the engine adds come on top of the characters it counts.
    const int count = std::max(pdf::engine().FPDFText_CountChars(loaded->text.get()), 0);
    return pdf::bounded_text(loaded->text.get(), pdf::page_text_box(loaded->page.get()),
                             static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 8 + 16);
}

pdf::Result<std::optional<pdf::TextSelection>> text_selection(const Document& document, std::size_t index, float x0,
                                                              float y0, float x1, float y1) {
    auto loaded = pdf::load_text_page(document, index);
    if (!loaded) return pdf::fail(loaded.error());
    const std::vector<pdf::PageChar> chars = pdf::page_chars(loaded->text.get());

    const auto start = pdf::nearest_char(chars, x0, y0);
    const auto end = pdf::nearest_char(chars, x1, y1);
    if (!start || !end) return std::nullopt;

    pdf::TextSelection selection;
    selection.page = index;
    std::u16string text;
    for (std::size_t i = std::min(*start, *end); i <= std::max(*start, *end); ++i) {
        const pdf::PageChar& c = chars[i];
        if (c.code_point != U'\r') pdf::append_utf16(text, c.code_point);
        if (c.has_box && pdf::is_printable(c.code_point) && pdf::marks_a_row(c.box)) selection.boxes.push_back(c.box);
    }
    if (pdf::trim_unicode_space(text).empty()) return std::nullopt;
    selection.text = platform::utf16_to_utf8(text);
    selection.lines = pdf::line_rectangles(selection.boxes);
    return selection;
}

pdf::Result<std::vector<pdf::Rect>> text_in_rect(const Document& document, std::size_t index, const pdf::Rect& rect) {
    auto loaded = pdf::load_text_page(document, index);
    if (!loaded) return pdf::fail(loaded.error());
    const pdf::PdfiumApi& api = pdf::engine();
    FPDF_TEXTPAGE text = loaded->text.get();
    std::vector<pdf::Rect> taken;
    const int count = api.FPDFText_CountChars(text);
    for (int i = 0; i < count; ++i) {
        // The loose box (the font's ascent to descent) rather than the glyph's own: every letter of
        // a line then shares one row, where glyph boxes put a capital and a "j" of large text in
        // different rows and left gaps in the highlight.
        const std::optional<pdf::Rect> loose = pdf::loose_char_box(text, i);
        if (!loose) continue;
        const pdf::Rect& box = *loose;
        // Edges count as meeting; a NaN anywhere fails every comparison and leaves the box out.
        if (box.top >= rect.bottom && box.bottom <= rect.top && box.left <= rect.right &&
            box.right >= rect.left) {
            taken.push_back(box);
        }
    }
    std::vector<pdf::Rect> lines = pdf::line_rectangles(taken);
    if (lines.empty()) lines.push_back(rect);
    return lines;
}

}  // namespace organise
