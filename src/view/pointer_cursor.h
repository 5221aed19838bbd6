#pragma once
// The pointer's shapes over the pages and the thumbnails, and the toolkit cursor for each.

#include <cstdint>

#include <imgui.h>

namespace app {

enum class PointerCursor : std::uint8_t {
    Grab,           // open hand
    Grabbing,       // closed hand
    PointingHand,
    ResizeVertical,
    ResizeHorizontal,
    ResizeTopLeftBottomRight,
    ResizeTopRightBottomLeft,
};

ImGuiMouseCursor imgui_cursor(PointerCursor cursor);

}  // namespace app
