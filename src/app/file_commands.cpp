// File commands: open, save, save as, undo and redo of the active tab's document.
#include "app/app_state.h"

#include "view/text_values.h"
#include "organise/document_info.h"
#include "platform/utf8.h"

namespace app {

namespace {

std::vector<platform::FileFilter> pdf_filter() { return {{"Documents PDF", {"pdf"}}}; }

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const auto begin = text.find_first_not_of(kSpace);
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

// The name the save dialog proposes: the file's own name, else the display name (Title or
// "Sans titre") followed by "-modifie.pdf", of which only the part after the last separator.
std::string proposed_save_name(const Document& document) {
    std::filesystem::path name;
    if (document.path()) {
        name = document.path()->filename();
    } else {
        std::string text = document.display_name() + "-modifie.pdf";
        // A Title may hold either separator; neither may lead the dialog into another folder.
        if (const auto cut = text.find_last_of("/\\"); cut != std::string::npos) text.erase(0, cut + 1);
        name = text;
    }
    if (name.empty() || !platform::is_valid_utf8(name.native())) return "document.pdf";
    return name.string();
}

// Fills an empty Author from the preferences before a save; an author already present is never
// replaced.
void update_metadata_on_save(AppState& state) {
    const std::string_view author = trimmed(state.config.prefs.author);
    if (author.empty() || !state.config.prefs.fill_author) return;
    pdf::DocumentInfo info = state.doc.info();
    if (!trimmed(info.author).empty()) return;
    info.author = std::string(author);
    if (auto written = organise::set_info(state.doc, info); !written) {
        state.show_error("Auteur non renseigné : " + written.error().message());
    }
}

// Saves the active document to `target` (none: its own path), asking first when that would break
// its signatures and they were not given up already.
void save_document(AppState& state, const std::optional<std::filesystem::path>& target,
                   bool signatures_given_up) {
    // A signed document is never silently broken: a save that cannot keep its signatures asks.
    const Document::SignedSave signed_save = state.doc.signed_save();
    if (signed_save == Document::SignedSave::BreaksSignatures && !signatures_given_up) {
        state.open_dialog(Dialog(Dialog::SignedSaveConfirm{target}));
        return;
    }
    // The author would be written by rewriting the file, which its signatures do not cover.
    if (signed_save != Document::SignedSave::KeepsSignatures) update_metadata_on_save(state);
    std::filesystem::path written;
    if (target) {
        if (auto saved = state.doc.save_to(*target); !saved) {
            state.show_error("Enregistrement impossible : " + saved.error().message());
            return;
        }
        written = *target;
    } else {
        auto saved = state.doc.save();
        if (!saved) {
            state.show_error("Enregistrement impossible : " + saved.error().message());
            return;
        }
        written = *saved;
    }
    state.set_status_string("Enregistré : " + path_text(written));
}

using HistoryStep = pdf::Result<bool> (Document::*)();

// Undo or redo with its messages.
void history_step(AppState& state, HistoryStep step, std::string_view failure, std::string_view done_text,
                  std::string_view nothing_text) {
    auto done = (state.doc.*step)();
    if (!done) {
        state.show_error(std::string(failure) + done.error().message());
        return;
    }
    if (!*done) {
        state.set_status(nothing_text);  // selections and pending zones stay
        return;
    }
    state.sync_with_document();
    state.view.selected_annotation.reset();
    const bool had_zones = !state.view.pending_redactions.empty();
    state.view.pending_redactions.clear();
    // Zones drawn before the step no longer describe the pages: the user learns they are gone.
    state.set_status_string(std::string(done_text) + (had_zones ? " Zones de caviardage abandonnées." : ""));
}

}  // namespace

void AppState::cmd_open() {
    if (auto path = ask_open_file("Ouvrir un PDF", pdf_filter())) open_path(*path);
}

void AppState::cmd_save() {
    // Without a path the author is filled only once a path has been chosen: a cancelled dialog
    // must not leave an undo step and a modified document behind.
    if (!doc.path()) {
        cmd_save_as();
        return;
    }
    save_document(*this, std::nullopt, false);
}

void AppState::cmd_save_as() {
    auto chosen = ask_save_file("Enregistrer le PDF sous…", pdf_filter(), proposed_save_name(doc));
    if (!chosen) return;
    save_document(*this, *chosen, false);
}

// The save of "Enregistrer quand même": to `target` (none: the document's own path), though
// the document's signatures will no longer match it.
void AppState::save_over_signatures(const std::optional<std::filesystem::path>& target) {
    save_document(*this, target, true);
}

void AppState::cmd_undo() {
    history_step(*this, &Document::undo, "Annulation impossible : ", "Annulé.", "Rien à annuler.");
}

void AppState::cmd_redo() {
    history_step(*this, &Document::redo, "Rétablissement impossible : ", "Rétabli.", "Rien à rétablir.");
}

}  // namespace app
