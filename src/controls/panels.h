#pragma once
// The bars along the window's edges. Each is a fixed toolkit window laid against one edge of the
// area still free; it takes its height off that area, and the page view fills what is left last.
// Also the small layout pieces the bars share: a horizontally scrolling row and a vertical
// separator between groups of buttons.

#include <imgui.h>

#include "view/screen_rect.h"

namespace app {

enum class PanelEdge { Top, Bottom, Left, Right };

// Begins the window `id` (also its identity) against `edge` of `area`, `thickness` points across
// (its height at the top or bottom, its width at the left or right) and the whole of the other
// side, and takes it off `area`. `padding` is the window's inner margin. Always pair with
// end_panel(); draw inside only when it returns true.
bool begin_panel(const char* id, ScreenRect& area, PanelEdge edge, float thickness, ImVec2 padding,
                 ImGuiWindowFlags extra_flags = 0);
void end_panel();

// Height of a horizontally scrolling row `row_height` points high, in the window `panel` (before
// it begins), child area `row_id`, `width` points wide: the scroll bar's height is added when the
// row, as it was drawn last frame, is wider than `width`.
float scroll_row_height(const char* panel, const char* row_id, float row_height, float width);

// A child area `row_id` of the current window, the rest of its width and `height` high, scrolling
// horizontally. Pair with end_scroll_row().
bool begin_scroll_row(const char* row_id, float height);
void end_scroll_row();

// Places the items of one horizontal row, `height` points high, one after the other, `item_gap`
// points apart (negative: the style's spacing); a separator is a thin vertical line between two
// groups with a wider gap on each side.
class RowLayout {
public:
    explicit RowLayout(float height, float item_gap = -1.0f) : height_(height), item_gap_(item_gap) {}
    // Call before each item.
    void next();
    void separator();
    // The next item starts a new row below.
    void new_row() { first_ = true; }

private:
    float height_;
    float item_gap_;
    bool first_ = true;
    float gap_ = item_gap_;  // before the next item
};

}  // namespace app
