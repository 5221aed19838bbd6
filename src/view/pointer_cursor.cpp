/*
 * Turns a pointer shape into the toolkit's cursor through one switch: the open and the pointing
 * hand share ImGui's single hand cursor, the closed hand becomes the move-all cursor, and a value
 * outside the cases gives the arrow.
 */
#include "view/pointer_cursor.h"

namespace app {

ImGuiMouseCursor imgui_cursor(PointerCursor cursor) {
    switch (cursor) {
        case PointerCursor::Grab:
        case PointerCursor::PointingHand: return ImGuiMouseCursor_Hand;
        case PointerCursor::Grabbing: return ImGuiMouseCursor_ResizeAll;
        case PointerCursor::ResizeVertical: return ImGuiMouseCursor_ResizeNS;
        case PointerCursor::ResizeHorizontal: return ImGuiMouseCursor_ResizeEW;
        case PointerCursor::ResizeTopLeftBottomRight: return ImGuiMouseCursor_ResizeNWSE;
        case PointerCursor::ResizeTopRightBottomLeft: return ImGuiMouseCursor_ResizeNESW;
    }
    return ImGuiMouseCursor_Arrow;
}

}  // namespace app
