#pragma once
// The pointer gesture in progress on a page, at most one for the whole window. `Idle` stays the
// first alternative; a gesture's record is what the canvas draws its preview from.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "pdf/page_elements.h"
#include "platform/texture.h"
#include "view/page_transform.h"
#include "view/page_view_state.h"
#include "view/tools.h"

namespace app {

struct InteractionIdle {};

// A gesture from its press to its release. Page points are PDF points of `page`; screen points are
// the toolkit's.
struct Gesture {
    // The grabbed element: an annotation index or the selected image's object index, 0 for a text
    // block or a group; none for tool gestures, the rubber band and a press on a form widget.
    std::optional<std::uint64_t> target;
    pdf::Rect element_rect;                 // the grabbed element's rectangle at the press
    std::optional<platform::Texture> ghost;  // the element alone, rendered once dragged
    std::vector<ViewPoint> points;          // page points; the ink stroke
    std::uint64_t page = 0;
    ViewPoint start_screen;
    ViewPoint pointer_screen;
    ViewPoint start_point;                  // page point
    float start_rotation = 0;               // degrees
    float start_pointer_angle = 0;          // degrees
    std::optional<Handle> handle;
    bool image = false;       // the target is the selected image
    bool text_block = false;  // moves the selected text block
    bool group = false;       // acts on the object selection
    bool marquee = false;     // rubber-band selection
    bool dragged = false;
    bool shift = false;
    bool rotate = false;      // by the rotation handle
    Tool tool;                // active at the press
};

using Interaction = std::variant<InteractionIdle, Gesture>;

inline bool is_idle(const Interaction& interaction) { return std::holds_alternative<InteractionIdle>(interaction); }

}  // namespace app
