#pragma once
// Finding the lines that continue a paragraph, for Document::text_block_at.

#include <cstddef>
#include <optional>
#include <vector>

#include "pdf/page_elements.h"
#include "text/text_scan.h"

namespace pdf {

// Whether `lower` continues the paragraph of `upper`: overlapping, of one size, aligned, one line
// apart and no rule between them.
bool continues_paragraph(const std::vector<Rect>& obstacles, const LineSegment& upper, const LineSegment& lower);

// The nearest segment above (`up`) or below segment `i` that continues its paragraph.
std::optional<std::size_t> adjacent_paragraph_segment(const std::vector<LineSegment>& segments,
                                                      const std::vector<Rect>& obstacles, std::size_t i, bool up);

}  // namespace pdf
