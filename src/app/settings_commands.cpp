// The confirmations of the document settings dialogs: preferences, document information, crop.
#include "app/app_state.h"

#include <algorithm>

#include "view/theme.h"
#include "organise/document_info.h"
#include "organise/page_operations.h"
#include "pdf/unicode_space.h"

namespace app {

namespace {

// A tab switched while the dialog was open: its copy belongs to another document.
constexpr const char* kTabChanged = "Modification abandonnée : l'onglet actif a changé depuis l'ouverture de la fenêtre.";

}  // namespace

// Who the active document is, for a dialog that must act on the document it was opened on. Not the
// engine handle: that changes under an open dialog when the normalised bytes are swapped in.
std::uint64_t AppState::document_identity() const { return doc.identity(); }

// "Enregistrer" of the preferences: clamped, trimmed, the theme switched when it changed,
// stored and written to prefs.txt.
void AppState::save_preferences(Preferences working) {
    working.capture_percent = std::clamp<std::uint32_t>(working.capture_percent, 25, 800);
    working.author = std::string(pdf::trim_unicode_space(working.author));
    if (working.dark_theme != config.dark_theme) {
        config.dark_theme = working.dark_theme;
        apply_theme(config.dark_theme);
    }
    config.prefs.author = working.author;
    config.prefs.capture_percent = working.capture_percent;
    config.prefs.fill_author = working.fill_author;
    config.prefs.dark_theme = working.dark_theme;
    config.prefs.open_fit = working.open_fit;
    if (save_prefs()) set_status("Préférences enregistrées.");
}

// "Enregistrer" of the document properties, on the document the dialog was opened on only.
void AppState::save_document_info(const pdf::DocumentInfo& info, std::uint64_t opened_on) {
    if (opened_on != document_identity()) {
        set_status(kTabChanged);
        return;
    }
    if (auto saved = organise::set_info(doc, info); !saved) {
        show_error("Métadonnées impossibles : " + saved.error().message());
        return;
    }
    drop_page_images(false, false);
    set_status("Métadonnées enregistrées.");
}

// "Recadrer", likewise.
void AppState::crop_from_dialog(const CropDraft& draft) {
    if (draft.opened_on != document_identity()) {
        set_status(kTabChanged);
        return;
    }
    if (auto cropped = organise::crop_page(doc, draft.page, draft.top, draft.bottom, draft.left, draft.right); !cropped) {
        show_error("Recadrage impossible : " + cropped.error().message());
        return;
    }
    drop_page_images(true, false);
    set_status("Page recadrée.");
}

}  // namespace app
