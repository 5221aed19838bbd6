#include "app/laser_spot.h"

#include <imgui.h>

#include "platform/window_requests.h"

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

bool laser_spot_visible(const AppState& state, const platform::FrameInput& input) {
    if (!state.display.fullscreen || !state.display.laser || !input.pointer) return false;
    if (!state.display.slideshow_bar_rect) return true;
    const ScreenRect& bar = *state.display.slideshow_bar_rect;
    const platform::Point at = *input.pointer;
    return !(at.x >= bar.left && at.x <= bar.right && at.y >= bar.top && at.y <= bar.bottom);
}

void laser_spot(const AppState& state, Frame& frame) {
    if (!laser_spot_visible(state, frame.input)) return;
    frame.window.hide_cursor = true;
    ImDrawList* layer = ImGui::GetForegroundDrawList();
    layer->PushClipRect(ImVec2(0, 0), ImVec2(frame.input.screen_size.x, frame.input.screen_size.y));
    const ImVec2 centre(frame.input.pointer->x, frame.input.pointer->y);
    for (const Ring& ring : kRings) layer->AddCircleFilled(centre, ring.radius, ring.colour, 32);
    layer->PopClipRect();
}

}  // namespace app
