// Applying and dropping the redaction zones, and flattening the annotations: the document-wide
// operations of the Outils menu.
#include "app/app_state.h"
#include "annotations/flattening.h"
#include "annotations/redaction_operations.h"

#include <set>

#include <fmt/format.h>

#include "app/document_job.h"

namespace app {


// Applies the pending zones as one undo step, on a worker: a zone on a large document must not
// freeze the window. A failure keeps them pending.
void AppState::apply_redactions() {
    if (view.pending_redactions.empty()) {
        set_status("Aucun caviardage en attente.");
        return;
    }
    auto current = job_bytes(doc);
    if (!current) {
        show_error("Caviardage impossible : " + current.error().message());
        return;
    }
    std::vector<pdf::PendingRedaction> zones = view.pending_redactions;
    std::set<std::uint64_t> pages;
    for (const pdf::PendingRedaction& zone : zones) pages.insert(zone.page);
    JobWords words{"Caviardage en cours", fmt::format("{} zone(s) sur {} page(s)", zones.size(), pages.size()),
                   "Caviardage", "Caviardage annulé"};
    const std::size_t pending = zones.size();
    start_document_job(make_document_job<pdf::RedactionOutcome>(
        std::move(words), [bytes = *current, zones = std::move(zones)] { return pdf::redact_pdf(*bytes, zones); },
        [pending](AppState& state, pdf::RedactionOutcome outcome) { state.redaction_done(std::move(outcome), pending); }));
}

// The redacted file becomes the document, and the status says how many zones it took.
void AppState::redaction_done(pdf::RedactionOutcome outcome, std::size_t pending) {
    auto applied = annotations::install_redaction(doc, std::move(outcome));
    if (!applied) {
        show_error("Caviardage impossible : " + applied.error().message());
        return;  // the zones stay, so the command can run again
    }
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

// Draws the annotations and form fields into the pages, one undo step, on a worker working on a
// copy of the document.
void AppState::flatten_all() {
    auto current = job_bytes(doc);
    if (!current) {
        show_error("Aplatissement impossible : " + current.error().message());
        return;
    }
    start_document_job(make_document_job<pdf::Bytes>(
        {"Aplatissement en cours", "Annotations et formulaires du document", "Aplatissement", "Aplatissement annulé"},
        [bytes = *current] { return annotations::flatten_file(*bytes); },
        [](AppState& state, pdf::Bytes flattened) {
            // The flattened file becomes the document, one undo step.
            if (auto installed = install_job_bytes(state.doc, std::move(flattened), false); !installed) {
                state.show_error("Aplatissement impossible : " + installed.error().message());
                return;
            }
            state.drop_page_images(true, true);
            state.set_status("Annotations et formulaires aplatis.");
        }));
}

}  // namespace app
