#pragma once
// The text format bar shown with the rich-text editors (the inline editor on the page and the
// paragraph dialog): style toggles, font list, size, letter spacing, colour and alignment. It
// changes the selected characters and the style typed characters get, in the frame the user acts.

#include <vector>

#include "controls/format_bar_ops.h"
#include "view/rich_text_edit.h"

namespace app {

// Where the keyboard is after the bar's frame: its number fields (size, letter spacing) take
// typing after a click.
struct FormatBarFocus {
    bool typing = false;      // a field of the bar is being typed into: its keys are its own
    bool left_field = false;  // a field stopped taking the keyboard in this frame
};

// Draws the bar on the current row and applies the user's changes to `target`.
FormatBarFocus format_bar(FormatTarget& target, const SystemFontFinder& find = {});

// The bar for a rich-text field: its selection (smaller end first, a range only when the ends
// differ) is taken from the field's editor state. When a number field of the bar is left, the
// keyboard goes back to the field. True while a field of the bar is being typed into.
bool format_bar_for_text_edit(RichTextEditor& editor, pdf::RichText& text, pdf::TextAlign& align,
                              pdf::CharStyle& typing, std::vector<pdf::FontEntry>& fonts,
                              const SystemFontFinder& find = {},
                              const std::vector<pdf::FontEntry>* shown_fonts = nullptr);

}  // namespace app
