#pragma once
// The toolkit's drag-value widget for 32-bit floats, kept finite. Dear ImGui reads a typed value
// with sscanf: "1e39" overflows to infinity, "*1e39" typed on 0 makes NaN, and such a value would
// reach the document and the settings. Numeric fields on floats go through this wrapper instead of
// ImGui::DragFloat; texts the program parses itself go through `parse_finite` (view/text_values.h).

namespace app {

// ImGui::DragFloat on `value`; a typed value that is not finite leaves the value as it was before
// the call. With min < max the value is then kept in [min, max] (typed values too). Returns
// whether the value changed.
bool drag_float_finite(const char* label, float& value, float speed, float min, float max, const char* format);

}  // namespace app
