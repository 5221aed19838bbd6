#include "organise/text_reading.h"

#include <algorithm>

#include "organise/text_page.h"
#include "pdf/document.h"
#include "pdf/text_encoding.h"
#include "pdf/unicode_space.h"
#include "platform/utf8.h"

// The search of a query over every page with the engine's own text search (its case folding and
// word boundaries). One page is open at a time; its text page and search handle close on every
// path by their handles.

namespace {

constexpr std::size_t kNeighbourGuess = 16;

// The line segments of a match of `length` characters from `start`, normalised, without the
// artefacts.
std::vector<pdf::Rect> match_segments(FPDF_TEXTPAGE text, int start, int length) {
    const pdf::PdfiumApi& api = pdf::engine();
    const int count = api.FPDFText_CountRects(text, start, length);
    std::vector<pdf::Rect> segments;
    for (int i = 0; i < count; ++i) {
        double left = 0, top = 0, right = 0, bottom = 0;
        if (!api.FPDFText_GetRect(text, i, &left, &top, &right, &bottom)) continue;
        const pdf::Rect rect{static_cast<float>(std::min(left, right)), static_cast<float>(std::min(bottom, top)),
                                 static_cast<float>(std::max(left, right)), static_cast<float>(std::max(bottom, top))};
        const float width = rect.right - rect.left;
        const float height = rect.top - rect.bottom;
        if (!(width >= pdf::kMinSegmentSide && height >= pdf::kMinSegmentSide)) continue;  // NaN fails too
        segments.push_back(rect);
    }
    return segments;
}

}  // namespace

namespace pdf {

Status search_text_page(FPDF_TEXTPAGE text, std::size_t index, std::u16string_view needle, bool match_case,
                        bool whole_word, std::vector<SearchHit>& hits) {
    if (needle.empty() || hits.size() >= kMaxSearchHits) return {};
    const std::u16string terminated(needle);
    const unsigned long flags = (match_case ? pdfium::kMatchCase : 0) | (whole_word ? pdfium::kMatchWholeWord : 0);
    const PdfiumApi& api = engine();
    SearchHandle search(api.FPDFText_FindStart(text, reinterpret_cast<FPDF_WIDESTRING>(terminated.c_str()), flags, 0));
    if (!search) return fail(engine_error("recherche dans la page"));
    while (api.FPDFText_FindNext(search.get())) {
        // All segments first: the engine keeps one list of rectangles per text page.
        const int start = api.FPDFText_GetSchResultIndex(search.get());
        const int length = api.FPDFText_GetSchCount(search.get());
        // A segment holds part of the match, and perhaps a neighbour the rectangle touches.
        const std::size_t guess = static_cast<std::size_t>(std::max(length, 0)) + kNeighbourGuess;
        for (const Rect& segment : match_segments(text, start, length)) {
            std::string found(trim_unicode_space(bounded_text(text, segment, guess)));
            hits.push_back(SearchHit{std::move(found), index, segment});
            if (hits.size() == kMaxSearchHits) return {};
        }
    }
    return {};
}

}  // namespace pdf

namespace organise {

pdf::Status find_text_on_page(const Document& document, std::size_t index, std::string_view query, bool match_case,
                              bool whole_word, std::vector<pdf::SearchHit>& hits) {
    const std::u16string needle = pdf::trim_unicode_space(platform::utf8_to_utf16(query));
    if (needle.empty() || hits.size() >= pdf::kMaxSearchHits) return {};
    auto loaded = pdf::load_text_page(document, index);
    if (!loaded) return pdf::fail(loaded.error());
    return pdf::search_text_page(loaded->text.get(), index, needle, match_case, whole_word, hits);
}

pdf::Result<std::vector<pdf::SearchHit>> find_text(const Document& document, std::string_view query, bool match_case,
                                                   bool whole_word) {
    std::vector<pdf::SearchHit> hits;
    for (std::size_t index = 0; index < document.page_count() && hits.size() < pdf::kMaxSearchHits; ++index) {
        if (auto found = find_text_on_page(document, index, query, match_case, whole_word, hits); !found) {
            return pdf::fail(found.error());
        }
    }
    return hits;
}

}  // namespace organise
