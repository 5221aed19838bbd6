/*
 * Decides whether the spot shows and paints it as concentric discs on ImGui's foreground draw
 * list. paint_laser_spot() must ask laser_spot_visible() first, since that check also guarantees
 * the pointer it dereferences.
 */
#include "controls/laser_spot.h"

#include <imgui.h>

namespace app {

namespace {

struct Ring {
    float radius;
    ImU32 colour;
};

// Painted in this order: a faint halo, the spot, a bright core.
constexpr Ring kRings[] = {
    {16.0f, IM_COL32(255, 0, 0, 50)},
    {8.0f, IM_COL32(255, 20, 20, 230)},
    {3.0f, IM_COL32(255, 200, 200, 255)},
};

}  // namespace

bool laser_spot_visible(const DisplayMode& display, const platform::FrameInput& input) {
    if (!display.fullscreen || !display.laser || !input.pointer) return false;
    // Without a recorded bar rectangle there is no area to keep clear.
    if (!display.slideshow_bar_rect) return true;
    const ScreenRect& bar = *display.slideshow_bar_rect;
    const platform::Point at = *input.pointer;
    // The edges belong to the bar: with left at 100, a pointer at x = 100 within its height hides
    // the spot.
    return !(at.x >= bar.left && at.x <= bar.right && at.y >= bar.top && at.y <= bar.bottom);
}

bool paint_laser_spot(const DisplayMode& display, const platform::FrameInput& input) {
    if (!laser_spot_visible(display, input)) return false;
    ImDrawList* layer = ImGui::GetForegroundDrawList();
    layer->PushClipRect(ImVec2(0, 0), ImVec2(input.screen_size.x, input.screen_size.y));
    const ImVec2 centre(input.pointer->x, input.pointer->y);
    for (const Ring& ring : kRings) layer->AddCircleFilled(centre, ring.radius, ring.colour, 32);
    layer->PopClipRect();
    return true;
}

}  // namespace app
