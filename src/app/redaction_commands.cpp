// Applying and dropping the redaction zones, and flattening the annotations: the document-wide
// operations of the Outils menu.
#include "app/app_state.h"
#include "annotations/flattening.h"
#include "annotations/redaction_operations.h"

#include <fmt/format.h>

namespace app {

// Applies the pending zones as one undo step and says how many were applied; a failure keeps
// them pending.
void AppState::apply_redactions() {
    if (view.pending_redactions.empty()) {
        set_status("Aucun caviardage en attente.");
        return;
    }
    auto applied = annotations::apply_redactions(doc, view.pending_redactions);
    if (!applied) {
        show_error("Caviardage impossible : " + applied.error().message());
        return;  // the zones stay, so the command can run again
    }
    const std::size_t pending = view.pending_redactions.size();
    view.pending_redactions.clear();
    view.text_selection.reset();
    drop_page_images(true, true);
    if (*applied == 0) {
        // Nothing changed, so there is nothing to undo either.
        set_status("Aucune zone caviardée : les zones sont hors des pages.");
    } else if (*applied < pending) {
        set_status_string(fmt::format("{} zone(s) caviardée(s), {} hors des pages (Ctrl+Z pour annuler).", *applied,
                                      pending - *applied));
    } else {
        set_status_string(fmt::format("{} zone(s) caviardée(s) (Ctrl+Z pour annuler).", *applied));
    }
}

// "Effacer les caviardages en attente": the zones go, the document is not touched.
void AppState::discard_redaction_zones() {
    view.pending_redactions.clear();
    set_status("Zones de caviardage abandonnées.");
}

// Draws the annotations and form fields into the pages, one undo step.
void AppState::flatten_all() {
    if (auto flattened = annotations::flatten_annotations(doc); !flattened) {
        show_error("Aplatissement impossible : " + flattened.error().message());
        return;
    }
    drop_page_images(true, true);
    set_status("Annotations et formulaires aplatis.");
}

}  // namespace app
