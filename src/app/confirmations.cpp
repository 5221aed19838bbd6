// What the two unsaved-changes confirmations do: save and quit, quit, save and close a tab.
#include "app/app_state.h"

#include <fmt/format.h>

#include "platform/window_requests.h"
#include "view/text_values.h"

namespace app {

// "Enregistrer et quitter": saves every modified tab in tab order, then lets the window close;
// stops at the first tab that stays modified.
void AppState::save_all_and_quit(platform::WindowRequests& window) {
    for (std::size_t i = 0; i < tabs.slots.size(); ++i) {
        const Document* document = tab_document(i);
        if (document == nullptr || !document->modified()) continue;
        switch_tab(i);
        cmd_save();
        // A cancelled or failed save keeps the program running, on the tab that stays modified.
        if (doc.modified()) {
            // The save's own error says why; the user also learns which of the files it was.
            const std::string name = doc.path() ? path_text(*doc.path()) : doc.display_name();
            const std::string stopped = fmt::format("« {} » n'est pas enregistré : le programme reste ouvert.", name);
            if (Dialog::Error* error = dialog ? dialog->get<Dialog::Error>() : nullptr) {
                error->message += "\n" + stopped;
            } else {
                set_status_string(stopped);
            }
            return;
        }
    }
    quit_without_saving(window);
}

// "Quitter sans enregistrer".
void AppState::quit_without_saving(platform::WindowRequests& window) {
    pending.quit_confirmed = true;
    window.close = true;
}

// The close-tab confirmation's "Enregistrer" (save) or "Ne pas enregistrer".
void AppState::close_tab_after_confirmation(std::size_t index, bool save) {
    if (index >= tabs.slots.size()) return;
    if (!save) {
        close_tab(index);
        return;
    }
    switch_tab(index);
    cmd_save();
    if (!doc.modified()) close_tab(tabs.active);
}

}  // namespace app
