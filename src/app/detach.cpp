// Moving a tab into a window of its own: the tab's document with its whole history goes to a second
// instance of the program, and the tab closes here.
#include "app/app_state.h"

#include <fmt/format.h>

#include "platform/utf8.h"

namespace app {

// Moves a tab into a window of its own (a second instance of the program) through
// `tabs.launcher`, then closes it here. Needs at least two tabs.
void AppState::detach_tab(std::size_t index) {
    if (index >= tabs.slots.size() || tabs.slots.size() < 2) return;
    switch_tab(index);

    // The other window gets the normalised bytes, as it would after any change.
    doc.settle_normalisation(true);
    auto bytes = doc.snapshot_vec();
    if (!bytes) {
        show_error("Ouverture dans une nouvelle fenêtre impossible : " + bytes.error().message());
        return;
    }
    HandoffRecord record;
    record.pdf = std::move(*bytes);
    const auto whole_files = [](const std::vector<pdf::StateBytes>& steps) {
        std::vector<pdf::Bytes> files;
        for (const pdf::StateBytes& step : steps) files.push_back(*step.whole());
        return files;
    };
    record.undo = whole_files(doc.undo_stack());
    record.redo = whole_files(doc.redo_stack());
    if (doc.path() && platform::is_valid_utf8(doc.path()->native())) record.path = doc.path()->native();
    record.modified = doc.modified();
    record.page = view.current_page;
    record.zoom = view.zoom;
    record.fit_mode = static_cast<std::uint8_t>(view.fit_mode);

    auto launched = tabs.launcher(record);
    if (!launched) {
        show_error("Ouverture dans une nouvelle fenêtre impossible : " + launched.error().message());
        return;
    }
    // Kept until the new window has shown the document; the copies of the history can be large
    // and go before the tab closes.
    jobs.handed_over.push_back(
        HandedOverTab{std::move(record.pdf), doc.path(), doc.modified(), doc.display_name(), std::move(*launched)});
    record = HandoffRecord{};
    // No confirmation: the document lives on in the new window, unsaved changes included.
    close_tab(tabs.active);
    set_status("Onglet ouvert dans une nouvelle fenêtre.");
}

// Background step: forgets the tabs whose window has closed and reopens, in a tab of their
// own, those whose window failed to start.
void AppState::check_detached_windows() {
    for (std::size_t i = 0; i < jobs.handed_over.size();) {
        const DetachedWindowWatch::State state = jobs.handed_over[i].watch->state();
        if (state == DetachedWindowWatch::State::Running) {
            ++i;
            continue;
        }
        HandedOverTab tab = std::move(jobs.handed_over[i]);
        jobs.handed_over.erase(jobs.handed_over.begin() + static_cast<std::ptrdiff_t>(i));
        if (state != DetachedWindowWatch::State::FailedToStart) continue;
        auto document = Document::open(std::nullopt);
        if (document) {
            if (auto restored = document->restore(std::move(tab.pdf), tab.path, tab.modified, {}, {}); !restored) {
                document = pdf::fail(restored.error());
            }
        }
        if (!document) {
            show_error("Réouverture de l'onglet impossible : " + document.error().message());
            continue;
        }
        add_tab(std::move(*document));
        set_status_string(fmt::format("La nouvelle fenêtre n'a pas pu s'ouvrir : « {} » est rouvert ici.", tab.name));
    }
}

}  // namespace app
