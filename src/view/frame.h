#pragma once
// What one frame of the window is given besides the state.
#include "view/screen_rect.h"

namespace platform {
class FrameInput;
struct WindowRequests;
}  // namespace platform

namespace app {

// What one frame is given besides the state: its input (changeable; see platform/input.h) and the
// requests it makes of its window.
struct Frame {
    platform::FrameInput& input;
    platform::WindowRequests& window;
};

}  // namespace app
