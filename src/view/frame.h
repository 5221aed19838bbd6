#pragma once
// What one frame of the window is given besides the state, and the window's rectangles.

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

// A rectangle of the window, points.
struct ScreenRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace app
