// File commands: open, save, save as, undo and redo of the active tab's document.
#include "app/app_state.h"

#include <fmt/format.h>

#include "view/text_values.h"
#include "organise/document_info.h"
#include "pdf/file_io.h"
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

// What the user already accepted for the save under way.
struct SaveConsent {
    bool signatures_given_up = false;
    bool unread_pages_given_up = false;
};

std::string own_file_name(const AppState& state) { return path_text(state.doc.path()->filename()); }

// Said when the active document's own file is read-only: it can only be saved elsewhere.
Dialog::SaveElsewhereConfirm read_only_question(const AppState& state) {
    return {true,
            fmt::format("« {} » est en lecture seule : il ne peut pas être remplacé. L'enregistrer sous un autre nom ?",
                        own_file_name(state)),
            false};
}

// Asked before the active document replaces its own file when that file holds pages that could
// not be read at opening; nothing when there are none or the user accepted to lose them.
std::optional<Dialog::SaveElsewhereConfirm> unread_pages_question(const AppState& state, SaveConsent consent) {
    const auto declared = state.doc.declared_pages_at_open();
    if (!declared || consent.unread_pages_given_up) return std::nullopt;
    return Dialog::SaveElsewhereConfirm{
        false,
        fmt::format("Ce document a été réparé à l'ouverture : {} page(s) lue(s) sur {}. Remplacer « {} » effacerait "
                    "de ce fichier les pages illisibles. L'enregistrer sous un autre nom ?",
                    state.doc.page_count(), *declared, own_file_name(state)),
        consent.signatures_given_up};
}

// Saves the active document to `target` (none: its own path), asking first when that would
// replace a file that must not simply be replaced, or break the document's signatures, unless
// the user accepted it already.
void save_document(AppState& state, const std::optional<std::filesystem::path>& target, SaveConsent consent) {
    // A read-only file cannot be replaced at all: that is said before anything is asked.
    if (!target && pdf::is_read_only(*state.doc.path())) {
        state.open_dialog(Dialog(read_only_question(state)));
        return;
    }
    // A signed document is never silently broken: a save that cannot keep its signatures asks.
    const Document::SignedSave signed_save = state.doc.signed_save();
    if (signed_save == Document::SignedSave::BreaksSignatures && !consent.signatures_given_up) {
        state.open_dialog(Dialog(Dialog::SignedSaveConfirm{target}));
        return;
    }
    // A repaired document never replaces its file with fewer pages than that file holds unasked.
    if (!target) {
        if (auto question = unread_pages_question(state, consent)) {
            state.open_dialog(Dialog(std::move(*question)));
            return;
        }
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
    save_document(*this, std::nullopt, {});
}

void AppState::cmd_save_as() {
    auto chosen = ask_save_file("Enregistrer le PDF sous…", pdf_filter(), proposed_save_name(doc));
    if (!chosen) return;
    save_document(*this, *chosen, {});
}

// The save of "Enregistrer quand même": to `target` (none: the document's own path), though
// the document's signatures will no longer match it.
void AppState::save_over_signatures(const std::optional<std::filesystem::path>& target) {
    save_document(*this, target, {.signatures_given_up = true});
}

void AppState::save_over_unread_pages(bool signatures_given_up) {
    if (!doc.path()) return;
    save_document(*this, std::nullopt, {.signatures_given_up = signatures_given_up, .unread_pages_given_up = true});
}

void AppState::cmd_undo() {
    history_step(*this, &Document::undo, "Annulation impossible : ", "Annulé.", "Rien à annuler.");
}

void AppState::cmd_redo() {
    history_step(*this, &Document::redo, "Rétablissement impossible : ", "Rétabli.", "Rien à rétablir.");
}

}  // namespace app
