// Moving a tab into a window of its own: the tab's document with its whole history goes to a second
// instance of the program, and the tab closes here.
#include "app/app_state.h"

#include "platform/utf8.h"

namespace app {

void AppState::detach_tab(std::size_t index) {
    if (index >= tabs.size() || tabs.size() < 2) return;
    switch_tab(index);

    auto bytes = doc.snapshot_vec();
    if (!bytes) {
        show_error("Ouverture dans une nouvelle fenêtre impossible : " + bytes.error().message());
        return;
    }
    HandoffRecord record;
    record.pdf = std::move(*bytes);
    record.undo = doc.undo_stack();
    record.redo = doc.redo_stack();
    if (doc.path() && platform::is_valid_utf8(doc.path()->native())) record.path = doc.path()->native();
    record.modified = doc.modified();
    record.page = view.current_page;
    record.zoom = view.zoom;
    record.fit_mode = static_cast<std::uint8_t>(view.fit_mode);

    auto launched = tab_launcher(record);
    record = HandoffRecord{};  // the copies of the history can be large: gone before the tab closes
    if (!launched) {
        show_error("Ouverture dans une nouvelle fenêtre impossible : " + launched.error().message());
        return;
    }
    // No confirmation: the document lives on in the new window, unsaved changes included.
    close_tab(active_tab);
    set_status("Onglet ouvert dans une nouvelle fenêtre.");
}

}  // namespace app
