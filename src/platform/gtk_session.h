#pragma once
// GTK, for the parts of the window that need it (file dialogs, images on the clipboard). It is
// connected to the display once per process, on first use: a program that never needs it never
// starts it. Main thread only.

#include <expected>

#include "platform/failure.h"

namespace platform {

// Starts GTK on the first call; ToolkitUnavailable when it cannot be used (no display?). The
// outcome of that first attempt stands for the whole process.
const std::expected<void, Failure>& start_gtk();

// Whether GTK was started (and can be used).
bool gtk_started();

// Lets GTK handle what waits for it (closing a dialog window, answering a clipboard request);
// nothing when it was never started.
void pump_gtk_events();

}  // namespace platform
