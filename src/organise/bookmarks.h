#pragma once
// A document's outline: listed through the engine, extended through the object model.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/outline.h"

class Document;

namespace organise {

// The outline as a flat depth-first list; never fails.
std::vector<pdf::OutlineEntry> bookmarks(const Document& document);
// Appends a bookmark to page `page` as the last child of the item at `parent` (the last
// top-level item without one). One undo step.
pdf::Status add_bookmark(Document& document, std::size_t page, std::string_view title,
                         const std::optional<std::vector<std::size_t>>& parent);

}  // namespace organise
