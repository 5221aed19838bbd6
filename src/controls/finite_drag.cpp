#include "controls/finite_drag.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace app {

bool drag_float_finite(const char* label, float& value, float speed, float min, float max, const char* format) {
    const float before = value;
    // Not ImGuiSliderFlags_AlwaysClamp: it would turn a typed "inf" into the maximum, which could
    // no longer be told from a typed maximum.
    ImGui::DragFloat(label, &value, speed, min, max, format);
    if (!std::isfinite(value)) value = before;
    if (min < max) value = std::clamp(value, min, max);
    return value != before;
}

}  // namespace app
