// The status line and the Erreur dialog: how every command reports its outcome.
#include "app/app_state.h"

namespace app {

void AppState::set_status(std::string_view text) { texts.status.assign(text); }

void AppState::set_status_string(std::string text) { texts.status = std::move(text); }

// Opens the Erreur dialog with `message`, dropping any open dialog; the status is unchanged.
void AppState::show_error(std::string_view message) { open_dialog(Dialog(Dialog::Error{std::string(message)})); }

// Opens a dialog, dropping the one that was open.
void AppState::open_dialog(Dialog next) {
    dialog.reset();  // the open dialog and its payload go first
    dialog.emplace(std::move(next));
}

}  // namespace app
