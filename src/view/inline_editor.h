#pragma once
// The inline text editor on a page: the cover of the old text, the text field in the paragraph's
// fonts at the page's zoom, its frame, the two width handles and the editor bar; then the outcome
// (commit, cancel, or the paragraph dialog).

#include <utility>

#include "view/paragraph_edit.h"
#include "view/canvas_pointer.h"
#include "view/page_transform.h"

namespace app {

inline constexpr float kEditorMargin = 3.0f;   // the frame and the cover, around the text
inline constexpr float kHandleSize = 8.0f;

// The edit's rectangle on screen: between its fixed edges over the box's height, else the box;
// a free box of one line is 4 % wider plus 8 points.
ViewRect editor_rect(const ParagraphEdit& edit, const PageTransform& transform);

// New text placed by a click follows its text: the box becomes fixed from its left edge over the
// natural width of the text × 1.04 + 8 (at least twice the typing size, at least 6), kept inside
// the page's right edge and at least 10 points wide.
void follow_text_width(ParagraphEdit& edit, float page_right);

// The edges after dragging the left (side −1) or right (+1) width handle to page x `x`: clamped
// to the page, never closer than twice the typing size (at least 6) to the other edge.
std::pair<float, float> drag_width_edge(std::pair<float, float> edges, int side, float x, float page_left,
                                        float page_right, float typing_size);

// Draws the edit open on `slot`'s page (when it is that page) and applies its outcome.
void inline_text_editor(CanvasFrame& frame, const PageSlot& slot, const ViewRect& rect);

// The status line of an edit whose page is not laid out in this frame; Ctrl+Entrée still
// validates it.
void inline_edit_off_screen(TabWork& work, PageViewHost& host, platform::FrameInput& input);

}  // namespace app
