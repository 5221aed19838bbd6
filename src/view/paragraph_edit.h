#pragma once
// The inline paragraph edit that the page canvas shows and applies.

#include <cstdint>

#include "view/rich_text_edit.h"
#include "text/rich_text.h"
#include "text/text_block.h"

namespace app {

enum class EditTarget : std::uint8_t {
    Paragraph = 0,  // an existing paragraph of the page
    NewText = 1,    // new text written into the page content
    TextBox = 2,    // a new text box annotation
};

struct ParagraphEdit {
    pdf::TextBlock block;
    pdf::RichText text;
    pdf::CharStyle style;       // given to typed characters
    bool focus_pending = false;  // the editor takes the keyboard focus at the next frame
    bool auto_width = false;     // the box follows the width of the text
    EditTarget target = EditTarget::Paragraph;
    pdf::TextAlign align = pdf::TextAlign::Left;
    RichTextEditor editor;       // caret, selection and undo of the text field
};

}  // namespace app
