#pragma once
// One whole frame once its input has been gathered, in the program's fixed order:
//   1. the toolkit facts of the previous frame are noted in the input (text focus);
//   2. AppState::raw_input_hook reads and may change the raw input;
//   3. the toolkit is given what is left of the input, and its frame starts;
//   4. AppState::update runs the frame (key presses it consumes are taken back from the toolkit);
//   5. `also_draw`, when given, draws inside the same toolkit frame (tests put probes here);
//   6. the toolkit frame ends (ImGui::Render), ready to be drawn by the window.
// The window's loop and headless tests both call it, so tests see exactly what the program does.

#include <functional>

#include "app/app_state.h"
#include "platform/imgui_input.h"
#include "platform/input.h"
#include "platform/window_requests.h"

namespace app {

void run_frame(AppState& state, platform::FrameInput& input, platform::ImGuiInput& toolkit_input,
               platform::WindowRequests& requests, const std::function<void()>& also_draw = {});

}  // namespace app
