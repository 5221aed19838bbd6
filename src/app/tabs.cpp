// The tab list: the exchange of the active tab with a stored one, switching, adding, closing,
// opening a file or extracted pages in a tab, and the view state reset when a tab's document is
// replaced.
#include "app/app_state.h"

#include <fmt/format.h>

#include "app/open_status.h"
#include "view/text_values.h"
#include "organise/documents_building.h"

namespace app {

namespace {

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a == b) return true;
    std::error_code error_a;
    std::error_code error_b;
    const auto canonical_a = std::filesystem::canonical(a, error_a);
    const auto canonical_b = std::filesystem::canonical(b, error_b);
    return !error_a && !error_b && canonical_a == canonical_b;
}

}  // namespace

FitMode fit_mode_for(OpenFit open_fit) {
    switch (open_fit) {
        case OpenFit::Width: return FitMode::Width;
        case OpenFit::Page: return FitMode::Page;
        case OpenFit::Actual: return FitMode::None;
    }
    return FitMode::Width;
}

namespace {

// The view a new tab starts with: the fit of the preferences, the left panel as last laid out.
TabView fresh_tab_view(const AppState& state) {
    TabView fresh;
    fresh.fit_mode = fit_mode_for(state.config.prefs.open_fit);
    fresh.left_panel_tab = state.panels.written.left_tab;
    return fresh;
}

}  // namespace

// Whether any tab (the active one or a stored one) has unsaved changes.
bool AppState::tab_has_changes(std::size_t index) const {
    const Document* document = tab_document(index);
    if (document == nullptr) return false;
    // Redaction zones drawn but not applied are work the user would lose too; only the active tab
    // holds any (a tab switch gives them up).
    return document->modified() || (index == tabs.active && !view.pending_redactions.empty());
}

bool AppState::any_tab_modified() const {
    for (std::size_t i = 0; i < tabs.slots.size(); ++i) {
        if (tab_has_changes(i)) return true;
    }
    return false;
}

// Exchanges the active document and view with a stored tab's; returns the former ones.
StoredTab AppState::swap_tab_state(StoredTab tab) {
    // Zones not applied are given up rather than kept for a later return to this tab.
    drop_redaction_zones("changement d'onglet.");
    std::swap(view, tab.view);
    std::swap(doc, tab.document);
    // Only the active tab keeps rendered pages: the texture budget holds for the whole window.
    tab.view.page_textures.clear();
    // The element clipboard and a page drag stay (carrying them into another document is what
    // they are for); the work on the document left goes.
    work = {};
    return tab;
}

// The document of tab `index` (the active one or a stored one); null past the end.
Document* AppState::tab_document(std::size_t index) {
    if (index == tabs.active) return &doc;
    return index < tabs.slots.size() && tabs.slots[index] ? &tabs.slots[index]->document : nullptr;
}

const Document* AppState::tab_document(std::size_t index) const {
    return const_cast<AppState&>(*this).tab_document(index);
}

void AppState::switch_tab(std::size_t index) {
    if (index == tabs.active || index >= tabs.slots.size()) return;
    std::optional<StoredTab> content = std::exchange(tabs.slots[index], std::nullopt);
    if (!content) return;
    StoredTab former = swap_tab_state(std::move(*content));
    tabs.slots[tabs.active].reset();
    tabs.slots[tabs.active].emplace(std::move(former));
    tabs.active = index;
    view.scroll_request = view.current_page;
    view.repaint_frames = 30;
}

void AppState::add_tab(Document document) {
    StoredTab former = swap_tab_state(StoredTab{std::move(document), fresh_tab_view(*this)});
    tabs.slots[tabs.active].reset();
    tabs.slots[tabs.active].emplace(std::move(former));
    tabs.slots.emplace_back();
    tabs.active = tabs.slots.size() - 1;
    dialog.reset();
    show_first_page();
}

// Closes a tab without asking; the last tab is replaced by a new blank document.
void AppState::close_tab(std::size_t index) {
    if (index >= tabs.slots.size()) return;
    if (tabs.slots.size() == 1) {
        // The list never becomes empty: the last tab gets a new blank document instead.
        auto blank = Document::open(std::nullopt);
        if (!blank) {
            show_error("Fermeture impossible : " + blank.error().message());
            return;
        }
        doc = std::move(*blank);
        reset_view_state();
        set_status("Document fermé.");
        return;
    }
    if (index == tabs.active) switch_tab(index + 1 < tabs.slots.size() ? index + 1 : index - 1);
    tabs.slots.erase(tabs.slots.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < tabs.active) --tabs.active;
}

// Closes a tab, or opens the close confirmation when its document has unsaved changes.
void AppState::request_close_tab(std::size_t index) {
    if (index >= tabs.slots.size()) return;
    if (!tab_has_changes(index)) {
        close_tab(index);
        return;
    }
    open_dialog(Dialog(Dialog::CloseTabConfirm{index}));
}

// Command `new`: a new blank A4 document in a new tab.
void AppState::cmd_new() {
    auto blank = Document::open(std::nullopt);
    if (!blank) {
        show_error("Création impossible : " + blank.error().message());
        return;
    }
    add_tab(std::move(*blank));
    set_status("Nouveau document A4.");
}

// Opens a PDF file in a tab: switches to a tab that holds it, loads it into the one untouched
// untitled tab, or opens a new tab; reports in the status line or the Erreur dialog.
void AppState::open_path(const std::filesystem::path& path) {
    for (std::size_t i = 0; i < tabs.slots.size(); ++i) {
        const Document* candidate = tab_document(i);
        if (candidate == nullptr || !candidate->path() || !same_file(*candidate->path(), path)) continue;
        switch_tab(i);
        add_recent(*this, path);
        set_status_string("Déjà ouvert : " + path_text(path));
        return;
    }

    const bool untouched = tabs.slots.size() == 1 && !doc.path() && !doc.modified() && doc.undo_stack().empty() &&
                           doc.redo_stack().empty();
    if (untouched) {
        if (auto loaded = doc.reopen(path); !loaded) {
            show_error("Ouverture impossible : " + loaded.error().full_message());
            return;
        }
        reset_view_state();
    } else {
        auto document = Document::open(std::nullopt);
        if (!document) {
            show_error("Ouverture impossible : " + document.error().message());
            return;
        }
        if (auto loaded = document->reopen(path); !loaded) {
            show_error("Ouverture impossible : " + loaded.error().full_message());
            return;
        }
        add_tab(std::move(*document));
    }
    add_recent(*this, path);
    set_status_string(opened_status(doc, path));
}

// Opens PDF bytes (`pages` pages, for the message) as a new untitled tab with unsaved changes.
void AppState::open_pdf_bytes_in_tab(pdf::Bytes bytes, std::uint64_t pages) {
    auto document = Document::open(std::nullopt);
    if (!document) {
        show_error("Extraction impossible : " + document.error().message());
        return;
    }
    if (auto loaded = document->load_bytes(std::move(bytes), std::nullopt); !loaded) {
        show_error("Extraction impossible : " + loaded.error().message());
        return;
    }
    // No file holds these pages: closing the tab must ask.
    document->forget_saved_state();
    add_tab(std::move(*document));
    set_status_string(fmt::format("{} page(s) extraite(s) dans un nouvel onglet.", pages));
}

// Copies pages of the active document, in the given order, into a new tab.
void AppState::extract_pages_to_tab(const std::vector<std::size_t>& pages) {
    auto bytes = organise::extract_pages(doc, pages);
    if (!bytes) {
        show_error("Extraction impossible : " + bytes.error().message());
        return;
    }
    open_pdf_bytes_in_tab(std::move(*bytes), pages.size());
}

// Starts the active tab's view and work afresh after its document was replaced.
void AppState::reset_view_state() {
    // The colour and text box style chosen in the tab stay with it; everything else described the
    // document that was replaced.
    TabView fresh = fresh_tab_view(*this);
    fresh.annotation_colour = view.annotation_colour;
    fresh.text_box_style = std::move(view.text_box_style);
    view = std::move(fresh);
    work = {};
    pages_panel.page_drag.reset();
    dialog.reset();
    show_first_page();
}

// Resets the page-bound view state after pages were inserted, deleted or moved.
void AppState::after_page_change() {
    view.page_selection.clear();
    view.page_selection_anchor.reset();
    work.thumbnail_drag.reset();
    pages_panel.page_drag.reset();
    sync_with_document();
    view.page_textures.clear();
    view.thumbnail_slots.clear();
    view.selected_annotation.reset();
    view.scroll_request = view.current_page;
}

}  // namespace app
