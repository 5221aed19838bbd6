#pragma once
// Links: added to a page (one undo step each, appended as the page's last annotation) and
// followed from a point of the page.

#include <cstddef>
#include <optional>
#include <string>

#include "annotations/annotation_types.h"
#include "pdf/app_error.h"
#include "pdf/page_elements.h"

class Document;

namespace annotations {

// A link to a web address (http, https or mailto; no scheme means https); true when it was
// added, false for a blank address. Any other scheme is refused.
pdf::Result<bool> add_web_link(Document& document, std::size_t page, const pdf::Rect& rect, const std::string& address);
// A link to another page of this document (object-model road), one undo step.
pdf::Status add_page_link(Document& document, std::size_t page, const pdf::Rect& rect, std::size_t target_page);
// Where the link drawn on top at (x, y) leads; nothing when no link is there or that one has
// no usable target.
pdf::Result<std::optional<pdf::LinkTarget>> link_at(const Document& document, std::size_t page, float x, float y);

}  // namespace annotations
