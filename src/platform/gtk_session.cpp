/*
 * Initialises GTK at most once and keeps the outcome, which also decides whether the event pump
 * does anything.
 */
#include "platform/gtk_session.h"

#include <gtk/gtk.h>

namespace platform {

namespace {

bool& started_flag() {
    static bool started = false;
    return started;
}

}  // namespace

const std::expected<void, Failure>& start_gtk() {
    static const std::expected<void, Failure> outcome = []() -> std::expected<void, Failure> {
        if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(Failure{Fault::ToolkitUnavailable});
        // Set only after success, so after a failed start pump_gtk_events returns without calling
        // GTK.
        started_flag() = true;
        return {};
    }();
    return outcome;
}

bool gtk_started() { return started_flag(); }

void pump_gtk_events() {
    if (!gtk_started()) return;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace platform
