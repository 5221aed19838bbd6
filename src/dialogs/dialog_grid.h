#pragma once

namespace app {

// In a two-column dialog grid (labels, then controls): starts a row with `label`, aligned with the
// control beside it, and leaves the cursor in the control's column.
void grid_label(const char* label);

}  // namespace app
