#pragma once
// Reading a document's text: the page text, the text selection, the line rectangles under a drag
// (text_page.cpp), the search (search.cpp) and the text export (text_export.cpp). Records in
// text_selection.h and search_hit.h; the helpers they share in text_page.h. Reading changes
// nothing and keeps nothing.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "organise/search_hit.h"
#include "organise/text_selection.h"
#include "pdf/app_error.h"
#include "pdf/page_elements.h"

class Document;

namespace organise {

// The page's text as the engine's text page gives it inside the page's box.
pdf::Result<std::string> page_text(const Document& document, std::size_t index);
// The text from the character nearest to (x0, y0) to the one nearest to (x1, y1), with its
// boxes and line rectangles; nothing when the page holds no such text.
pdf::Result<std::optional<pdf::TextSelection>> text_selection(const Document& document, std::size_t index, float x0,
                                                              float y0, float x1, float y1);
// One rectangle per row of the characters whose boxes meet `rect`; `rect` itself when none does.
pdf::Result<std::vector<pdf::Rect>> text_in_rect(const Document& document, std::size_t index, const pdf::Rect& rect);
// Every match of the trimmed query, one hit per line segment, page by page, at most
// pdf::kMaxSearchHits. An empty query finds nothing.
pdf::Result<std::vector<pdf::SearchHit>> find_text(const Document& document, std::string_view query, bool match_case,
                                                   bool whole_word);
// The same search on one page, its hits appended to `hits` (up to pdf::kMaxSearchHits in
// all): a search can go on page by page between frames. Fails for a page the engine cannot read.
pdf::Status find_text_on_page(const Document& document, std::size_t index, std::string_view query, bool match_case,
                              bool whole_word, std::vector<pdf::SearchHit>& hits);
// Writes every page's text to `path` as plain text or as an HTML page.
pdf::Status export_text(const Document& document, const std::filesystem::path& path, bool html);

}  // namespace organise
