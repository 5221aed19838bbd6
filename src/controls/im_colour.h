#pragma once
// The program's RGBA colours as the toolkit's packed colours.

#include <cmath>

#include <imgui.h>

#include "pdf/colour.h"

namespace app {

// `c` with its alpha scaled by `opacity` (0 … 1).
inline ImU32 im_colour(pdf::Rgba c, float opacity = 1.0f) {
    return IM_COL32(c.r, c.g, c.b, int(std::lround(c.a * opacity)));
}

}  // namespace app
