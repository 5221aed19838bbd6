#pragma once
// Finding the lines that continue a paragraph, for text::text_block_at.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "pdf/page_elements.h"
#include "text/text_scan.h"

namespace pdf {

// Whether `lower` continues the paragraph of `upper`: overlapping, of one size, aligned, one line
// apart and no rule between them.
bool continues_paragraph(const std::vector<Rect>& obstacles, const LineSegment& upper, const LineSegment& lower);

// Where the paragraphs of a run of lines that continue one another begin (true for the first line
// and for each line that opens a new paragraph): a change of size, a gap clearly larger than the
// line spacing, a first-line indent, or a centred line next to a flush one (centred within
// `column`, the left and right edges of the text column).
std::vector<bool> paragraph_starts(const std::vector<const LineSegment*>& lines, std::pair<float, float> column);

// The nearest segment above (`up`) or below segment `i` that continues its paragraph.
std::optional<std::size_t> adjacent_paragraph_segment(const std::vector<LineSegment>& segments,
                                                      const std::vector<Rect>& obstacles, std::size_t i, bool up);

}  // namespace pdf
