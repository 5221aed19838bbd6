#pragma once
// Editing a page's text by paragraphs: finding the editable paragraph under a point, and writing
// it back edited, moving it or deleting it. A block is applied only while the document is at the
// generation it was read at; any edit in between makes it stale and it is refused.

#include <cstddef>
#include <optional>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/page_edit_road.h"
#include "text/rich_text.h"
#include "text/text_block.h"

class Document;

namespace text {

// The editable paragraph under (x, y) of the page; nothing when no text is there. Reads only.
pdf::Result<std::optional<pdf::TextBlock>> text_block_at(const Document& document, std::size_t page, float x,
                                                         float y);
// Replaces the block's text objects by `spans` set in `align` within the block's box, one undo
// step; the page's other content stays as it was. Refused, with nothing changed, when a
// character of `spans` is in no installed font.
pdf::Result<pdf::ParagraphCommit> commit_paragraph(Document& document, const pdf::TextBlock& block,
                                                   const std::vector<pdf::StyledSpan>& spans, pdf::TextAlign align,
                                                   pdf::PageEditRoad road = pdf::PageEditRoad::Auto);
// Moves every object of the block by (dx, dy) points; one undo step.
pdf::Status move_text_block(Document& document, const pdf::TextBlock& block, float dx, float dy,
                            pdf::PageEditRoad road = pdf::PageEditRoad::Auto);
// Removes every object of the block from its page; one undo step.
pdf::Status delete_text_block(Document& document, const pdf::TextBlock& block,
                              pdf::PageEditRoad road = pdf::PageEditRoad::Auto);

}  // namespace text
