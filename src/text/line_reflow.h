#pragma once
// Which lines of an edited paragraph are set again. The setting starts at the first line the edit
// touches and stops at the first line that starts, as before, on text the edit left alone: the
// lines before and after keep their text objects, bytes and places, so an edit changes only what
// it has to (typing a letter and erasing it changes nothing).

#include <cstdint>
#include <optional>
#include <vector>

#include "text/layout.h"
#include "text/rich_text.h"
#include "text/text_block.h"

namespace pdf {

struct Reflow {
    std::vector<richtext::LayoutLine> lines;  // the lines to write, top to bottom
    std::vector<float> baselines;             // the page height of each one's baseline
    std::vector<std::uint64_t> removed;       // the text objects of the lines they replace
    bool to_end = false;                      // they run to the paragraph's last line
};

// The lines of `block` that `spans` set in `align`, `width` points wide and measured with
// `advance`, replace; none when nothing changed. Nothing when the paragraph has to be set again
// whole: its lines are not known, the user sized its box or changed its alignment.
std::optional<Reflow> reflow_touched_lines(const TextBlock& block, const std::vector<StyledSpan>& spans,
                                           TextAlign align, float width, const richtext::AdvanceFunction& advance);

}  // namespace pdf
