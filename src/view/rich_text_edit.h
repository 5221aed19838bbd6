#pragma once
// A multi-line editor of rich text: every character drawn in its own style, a caret and a
// selection in character positions, the system clipboard (plain text) and an undo history of its
// own. Dear ImGui 1.86's InputText draws one font and reads its keys from the toolkit, which folds
// two presses of a key in one frame into one and turns characters above U+FFFF into U+FFFD, so
// this editor reads the frame's ordered events instead.
//
// While it holds the keyboard focus it counts as a focused text field for the next frame
// (FrameInput::text_focus), so shortcuts, tool letters and the clipboard commands of the window
// leave its keys alone.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "text/rich_text.h"
#include "view/frame.h"
#include "view/rich_text_layout.h"
#include "view/rich_text_layout_cache.h"

namespace app {

// The text, styles and caret an undo step brings back.
struct RichTextSnapshot {
    pdf::RichText text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
};

// What the editor keeps between frames; owned by whoever owns the edited text.
struct RichTextEditor {
    std::size_t caret = 0;   // character position, 0 … number of characters
    std::size_t anchor = 0;  // the other end of the selection; equal to `caret` when none
    std::vector<RichTextSnapshot> undo;
    std::vector<RichTextSnapshot> redo;
    bool focus_request = false;  // take the keyboard focus in the next frame drawn
    bool has_focus = false;      // held the keyboard focus when the last frame ended
    // The font family the format bar last refused, shown beside its font list until a choice
    // succeeds.
    std::optional<std::string> font_refusal;

    // The selection ordered [start, end); empty when none.
    std::pair<std::size_t, std::size_t> range() const { return std::minmax(caret, anchor); }
    bool has_selection() const { return caret != anchor; }

    // Internal bookkeeping between frames.
    pdf::RichText seen;          // the text as the editor last left it
    bool started = false;
    // The last change typed (1) or erased (2) characters one by one: more of the same joins its
    // undo step; 0 after anything else.
    int run = 0;
    bool dragging = false;       // the pointer selects while its button is held
    std::optional<float> column; // where Up and Down aim
    float scroll = 0;            // points scrolled down, for a field of fixed height
    RichLayoutCache layout_cache;  // the text's last layout, made again only when it changes
};

// How the editor lays its text out.
struct RichTextLook {
    float scale = 1.0f;                               // points on screen per point of text
    float width = 200;                                // wrap width, points on screen
    float height = 0;                                 // 0: as tall as the text; else fixed, scrolling
    pdf::TextAlign align = pdf::TextAlign::Left;
    const std::vector<pdf::FontEntry>* fonts = nullptr;  // the block's fonts, when any
    const ToolkitFonts* fonts_built = nullptr;
    pdf::GlyphMemo* glyphs = nullptr;                 // the block's remembered glyph answers
    ImU32 caret_colour = IM_COL32(20, 20, 20, 255);
    ImU32 selection_colour = IM_COL32(59, 130, 246, 90);
};

// Draws the editor `id` at the cursor and applies this frame's input to `text`. Typed and pasted
// characters take `typing`. Copy and cut put plain text on the clipboard through `window`.
// Returns true when the text or its styles changed.
bool rich_text_edit(const char* id, RichTextEditor& editor, pdf::RichText& text, const pdf::CharStyle& typing,
                    const RichTextLook& look, platform::FrameInput& input, platform::WindowRequests& window);

// The layout the editor would draw for `text`.
RichLayout rich_text_edit_layout(const pdf::RichText& text, const pdf::CharStyle& typing, const RichTextLook& look);
// The same from the editor's cache: the layout it draws, made again only when `text` or `look`
// changed since it was last laid out. Valid until the editor's next layout. `text` is the text the
// editor edits (the editor trusts its cache to hold that text as it left it).
const RichLayout& rich_text_edit_layout(RichTextEditor& editor, const pdf::RichText& text, const pdf::CharStyle& typing,
                                        const RichTextLook& look);

}  // namespace app
