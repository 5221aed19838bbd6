#pragma once
// The opacity row of the properties panel (the drawing tools, the selection, the annotation).

namespace app {

// "Opacité", a faint square, a slider 0.05 … 1 on a copy of `value`, a solid square and "{} %".
// The value is stored rounded to hundredths; true when it changed.
bool opacity_row(float& value, bool dark);

}  // namespace app
