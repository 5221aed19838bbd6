#include "app/frame_cycle.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace app {

void run_frame(AppState& state, platform::FrameInput& input, platform::ImGuiInput& toolkit_input,
               platform::WindowRequests& requests, const std::function<void()>& also_draw) {
    toolkit_input.read_toolkit_state(input);
    state.raw_input_hook(input);
    toolkit_input.feed(input);
    ImGui::NewFrame();
    Frame frame{input, requests};
    state.update(frame);
    if (requests.close_popups && !GImGui->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, false);
    if (also_draw) also_draw();
    ImGui::Render();
    // Keys typed faster than the frames reach the toolkit one frame after another.
    if (toolkit_input.events_waiting()) requests.continue_work();
}

}  // namespace app
