#pragma once
// A page that a naive regeneration of its content damages, and a pixel comparison of two
// renderings of it: for the tests of edits that must leave the rest of such a page as it was.

#include <array>
#include <string>
#include <vector>

#include "pdf/bytes.h"
#include "pdf/document.h"

namespace test {

// A 200 × 200 page with Type3 text, a pattern-filled rectangle, a clipped shading, ordinary text
// ("Texte" in Helvetica 12 at (10, 60)) and an image at (150, 150) of 30 × 30 points; `extra` is
// appended to its content.
pdf::Bytes fragile_page(const std::string& extra = "");

// Page 0 rendered at 2 pixels a point; throws when it cannot be.
pdf::RenderedPage render_fragile_page(const Document& doc);

// Pixels that differ between two renderings of a 200-point page at 2 pixels a point, outside the
// rectangles `skip` (points, left bottom right top).
int differing_pixels(const pdf::RenderedPage& a, const pdf::RenderedPage& b,
                     const std::vector<std::array<double, 4>>& skip);

}  // namespace test
