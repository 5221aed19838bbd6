#pragma once

namespace app {

// A rectangle of the window, points.
struct ScreenRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace app
