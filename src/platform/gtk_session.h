#pragma once
// GTK, for the parts of the window that need it (file dialogs, images on the clipboard). It is
// connected to the display once per process, on first use: a program that never needs it never
// starts it. Main thread only.

#include <optional>
#include <string>

namespace platform {

// Starts GTK on the first call; the reason it cannot be used (no display?), or nothing. The
// outcome of that first attempt stands for the whole process.
const std::optional<std::string>& gtk_start_failure();

// Whether GTK was started (and can be used).
bool gtk_started();

// Lets GTK handle what waits for it (closing a dialog window, answering a clipboard request);
// nothing when it was never started.
void pump_gtk_events();

}  // namespace platform
