#pragma once
// Where an edited paragraph is set: the width of its box and where its lines start.

#include <vector>

#include "text/layout.h"
#include "text/rich_text.h"
#include "text/text_block.h"

namespace pdf {

struct ParagraphBox {
    float left = 0;    // the left edge of the box as read (or the fixed box's)
    float width = 0;   // the width the text is set in
    float origin = 0;  // where the laid-out lines' x = 0 lies on the page
};

// The box of `spans` set in `align` in place of `block`, measured with `advance`: the fixed box
// when the user sized one; else the box as read (lines as set, which their ink does not quite fill;
// a line alone 3 % wider), at least as wide as its widest paragraph as read. A paragraph of one
// line grows with its text up to the room its line leaves (its column, less the other text on the
// line) before it wraps; centred it grows to both sides, right-aligned to the left.
ParagraphBox paragraph_box(const TextBlock& block, const std::vector<StyledSpan>& spans, TextAlign align,
                           const richtext::AdvanceFunction& advance);

}  // namespace pdf
