#include "platform/gtk_session.h"

#include <gtk/gtk.h>

namespace platform {

namespace {

bool& started_flag() {
    static bool started = false;
    return started;
}

}  // namespace

const std::optional<std::string>& gtk_start_failure() {
    static const std::optional<std::string> failure = []() -> std::optional<std::string> {
        if (!gtk_init_check(nullptr, nullptr)) return std::string("GTK cannot be initialised (no display?)");
        started_flag() = true;
        return std::nullopt;
    }();
    return failure;
}

bool gtk_started() { return started_flag(); }

void pump_gtk_events() {
    if (!gtk_started()) return;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace platform
