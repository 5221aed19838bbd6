/*
 * Shows the window's open dialog for one frame and carries out what the user decided in it.
 * show_dialog takes the dialog out of AppState, draws its body, and lets most decisions come back
 * as flags that are acted on after ImGui::End. The slot in AppState stays empty meanwhile, so a
 * dialog found there at the end was opened during this frame and wins. Otherwise `keep` decides
 * whether the shown one, with its edited payload, goes back for the next frame.
 */
#include "dialogs/dispatcher.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "app/product.h"
#include "controls/input_queries.h"
#include "dialogs/compress_dialog.h"
#include "dialogs/settings_dialogs.h"
#include "dialogs/form_field_dialogs.h"
#include "dialogs/extract_images_dialog.h"
#include "dialogs/formula_dialog.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/note_link_dialogs.h"
#include "dialogs/ocr_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/page_picker_window.h"
#include "dialogs/paragraph_dialog.h"
#include "dialogs/signature_dialog.h"
#include "dialogs/stamp_dialog.h"
#include "organise/page_ranges.h"
#include "platform/window_requests.h"
#include "services/print_settings.h"

namespace app {

namespace {

// The two unsaved-changes confirmations share one window identity and cannot be moved.
constexpr const char* kConfirmationId = "###close-confirmation";

// Placement, window flags and title all ask this, so a kind added here gets the fixed position and
// the shared identity together.
bool is_confirmation(const Dialog& dialog) {
    return dialog.is<Dialog::QuitConfirm>() || dialog.is<Dialog::CloseTabConfirm>();
}

// Places and sizes the window of the dialog about to be shown.
void prepare_window(const Dialog& dialog) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // A work area at (0, 30) of 1000 by 700 has its centre at (500, 380); the 0.5 pivot below puts
    // the middle of the dialog there, whatever its size.
    const ImVec2 centre(viewport->WorkPos.x + viewport->WorkSize.x * 0.5f,
                        viewport->WorkPos.y + viewport->WorkSize.y * 0.5f);
    // Centred when it appears; afterwards it can be dragged by its title bar, except the
    // confirmations, which stay at the centre.
    ImGui::SetNextWindowPos(centre, is_confirmation(dialog) ? ImGuiCond_Always : ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    // The window sizes itself to its content, so a long list needs a cap to stay on screen: 840
    // for a work height of 900, and never under 200, the floor reached at 260.
    if (dialog.is<Dialog::Shortcuts>()) {
        const float height = std::max(200.0f, viewport->WorkSize.y - 60.0f);
        ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, height));
    }
}

ImGuiWindowFlags window_flags(const Dialog& dialog) {
    // The window is fitted to its content on each frame. NoSavedSettings keeps ImGui from storing
    // its position, so a dialog dragged aside in one session is centred again in the next.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (is_confirmation(dialog)) flags |= ImGuiWindowFlags_NoMove;
    return flags;
}

}  // namespace

void show_dialog(AppState& state, Frame& frame) {
    if (!state.dialog) return;
    // The reset is needed as well as the move: a moved-from optional still holds a value, and the
    // check at the end would then always find the slot filled.
    Dialog shown = std::move(*state.dialog);
    state.dialog.reset();
    // `keep` is cleared by the bodies and by the actions below, `open` by the title bar's close
    // button; either one ends the dialog.
    bool keep = true;
    bool open = true;
    CloseTabChoice close_choice = CloseTabChoice::None;
    bool add = false;  // the action button: "Ajouter", "Continuer" of a new field, "Remplir"
    bool confirm_formula = false;
    PrintAction print_action = PrintAction::None;
    bool start_ocr = false;
    bool extract_images = false;
    bool apply_paragraph = false;
    bool compress = false;
    bool confirm_settings = false;  // "Enregistrer" or "Recadrer" of a document settings dialog
    bool save_signed = false;       // "Enregistrer quand même" of a signed document

    // Before the window.
    if (auto* print = shown.get<Dialog::Print>()) state.receive_printers(print->settings, frame.window);
    // Filled for the Ocr kind only and used twice: the body receives it, and the start below takes
    // its pages from it, so both work from the same result.
    std::optional<pdf::Result<std::vector<std::size_t>>> ocr_pages;
    if (const auto* ocr = shown.get<Dialog::Ocr>()) ocr_pages = state.ocr_pages(ocr->draft);

    // Stays empty until the picker is confirmed; the saving waits until the drawing is over.
    std::optional<std::vector<std::size_t>> extract;
    if (auto* pages = shown.get<Dialog::ExtractPages>()) {
        // The page picker draws its own window.
        PickerOutcome outcome = state.page_picker(frame, "Extraire des pages", "Extraire…", pages->picker,
                                                  pdf::parse_page_ranges, page_picker_window);
        // Any outcome but StillOpen ends the dialog, and only Confirmed brings pages to save.
        if (outcome.kind != PickerOutcome::Kind::StillOpen) keep = false;
        if (outcome.kind == PickerOutcome::Kind::Confirmed) extract = std::move(outcome.pages);
    } else {
        std::string title = shown.title(kCaption);
        // ImGui takes a window's identity from ### onwards and does not display that part, so the
        // visible title is unchanged.
        if (is_confirmation(shown)) title += kConfirmationId;
        // These settings apply to the next window begun, so nothing may open another one in
        // between.
        prepare_window(shown);
        // When Begin returns false the body is skipped and its flags keep their initial values, so
        // no action follows; End is still called, as ImGui requires.
        if (ImGui::Begin(title.c_str(), &open, window_flags(shown))) {
            // At most one branch runs, since the variant holds one kind. Bodies with a draft edit
            // it in place inside `shown`, which is how typing survives to the next frame.
            if (const auto* error = shown.get<Dialog::Error>()) {
                dialog_error(error->message, keep);
            } else if (shown.is<Dialog::About>()) {
                dialog_about(keep);
            } else if (shown.is<Dialog::Shortcuts>()) {
                dialog_shortcuts(keep);
            } else if (shown.is<Dialog::QuitConfirm>()) {
                dialog_quit_confirm(state, frame, keep);
            } else if (const auto* close = shown.get<Dialog::CloseTabConfirm>()) {
                dialog_close_tab_confirm(state, close->tab, close_choice, keep);
            } else if (shown.is<Dialog::SignedSaveConfirm>()) {
                save_signed = dialog_signed_save_confirm(keep);
            } else if (auto* note = shown.get<Dialog::Note>()) {
                add = dialog_note(note->draft, keep);
            } else if (auto* link = shown.get<Dialog::Link>()) {
                add = dialog_link(link->draft, state.doc.page_count(), keep);
            } else if (auto* stamp = shown.get<Dialog::Stamp>()) {
                dialog_insert_stamp(state, stamp->draft, keep);
            } else if (auto* signature = shown.get<Dialog::Signature>()) {
                dialog_create_signature(state, signature->draft, keep);
            } else if (auto* formula = shown.get<Dialog::Formula>()) {
                confirm_formula = dialog_formula(formula->draft, state.typesetter, frame.input, frame.window, keep);
            } else if (auto* new_field = shown.get<Dialog::NewField>()) {
                add = dialog_new_field(new_field->draft, keep);
            } else if (auto* fill = shown.get<Dialog::FillField>()) {
                add = dialog_fill_field(fill->draft, frame.input, keep);
            } else if (auto* bookmark = shown.get<Dialog::Bookmark>()) {
                add = dialog_bookmark(bookmark->draft, input_enter_pressed(frame.input), keep);
            } else if (auto* print = shown.get<Dialog::Print>()) {
                // Takes no `keep`: the returned action says when to close.
                print_action = dialog_print(state, frame, *print);
            } else if (auto* ocr = shown.get<Dialog::Ocr>()) {
                // The optional is always filled for this kind, so the dereference holds; the
                // Result inside may still be a failure, which the body receives as well.
                start_ocr = dialog_ocr(ocr->draft, *ocr_pages, keep);
            } else if (auto* images = shown.get<Dialog::ExtractImages>()) {
                extract_images = dialog_extract_images(images->draft, state, keep);
            } else if (auto* paragraph = shown.get<Dialog::Paragraph>()) {
                apply_paragraph = dialog_paragraph(paragraph->draft, frame.input, frame.window, keep);
            } else if (auto* compression = shown.get<Dialog::Compress>()) {
                compress = dialog_compress(compression->preset, keep);
            } else if (auto* preferences = shown.get<Dialog::Preferences>()) {
                confirm_settings = dialog_preferences(preferences->working, frame.input, keep);
            } else if (auto* properties = shown.get<Dialog::DocumentProperties>()) {
                confirm_settings = dialog_document_properties(properties->info, keep);
            } else if (auto* crop = shown.get<Dialog::Crop>()) {
                confirm_settings = dialog_crop_page(crop->draft, keep);
            }
        }
        ImGui::End();
    }

    // After the window.
    if (auto* print = shown.get<Dialog::Print>()) {
        // This picker lives in AppState, not in the payload, and is drawn after End so that it
        // gets a window of its own beside the print dialog.
        if (state.print_page_picker) {
            PickerOutcome picked = state.page_picker(frame, "Pages à imprimer", "Valider", *state.print_page_picker,
                                                     printing::parse_page_list, page_picker_window);
            if (picked.kind == PickerOutcome::Kind::Confirmed) {
                // The picked pages are kept as range text, and the scope changes with them so that
                // the settings describe a single choice.
                print->settings.pages = pdf::format_page_ranges(picked.pages);
                print->settings.scope = printing::PrintScope::Custom;
            }
            if (picked.kind != PickerOutcome::Kind::StillOpen) state.print_page_picker.reset();
        }
        // Runs on each frame the print dialog is shown, after the picker's changes, so the
        // settings are remembered even if printing is cancelled.
        state.remember_print_settings(print->settings);
        // Any action closes the dialog, including one that neither saves nor prints.
        if (print_action != PrintAction::None) keep = false;
        if (print_action == PrintAction::SavePdf) state.save_print_pdf(print->settings);
        if (print_action == PrintAction::Print) state.start_print(print->settings);
    }
    if (const auto* ocr = shown.get<Dialog::Ocr>(); ocr && start_ocr) {
        keep = false;
        // The first test is for the optional, the second for a successful Result; the double
        // dereference then reaches the page list.
        if (ocr_pages && *ocr_pages) state.start_ocr(ocr->draft, **ocr_pages);
    }
    if (const auto* images = shown.get<Dialog::ExtractImages>(); images && extract_images) {
        // The dialog closes whatever happens; a failure opens the Erreur dialog in its place.
        keep = false;
        state.extract_images(images->draft);
    }
    if (const auto* compression = shown.get<Dialog::Compress>(); compression && compress) {
        // Runs to its end within this frame; a failure opens the Erreur dialog in its place.
        keep = false;
        state.compress_images(compression->preset);
    }
    if (confirm_settings) {
        // Closes whether it succeeded or not; a failure opens the Erreur dialog in its place.
        keep = false;
        // One flag serves three kinds; `get` returns null for the two not shown, so a single
        // action runs.
        if (const auto* preferences = shown.get<Dialog::Preferences>()) state.save_preferences(preferences->working);
        if (const auto* properties = shown.get<Dialog::DocumentProperties>())
            state.save_document_info(properties->info, properties->opened_on);
        if (const auto* crop = shown.get<Dialog::Crop>()) state.crop_from_dialog(crop->draft);
    }
    if (extract) state.save_extract(*extract);  // its failure opens the Erreur dialog in its place
    if (const auto* signed_save = shown.get<Dialog::SignedSaveConfirm>(); signed_save && save_signed) {
        keep = false;
        state.save_over_signatures(signed_save->target);  // a failure opens the Erreur dialog
    }
    // Any choice but None closes the dialog; the second argument is true for Save only.
    if (const auto* close = shown.get<Dialog::CloseTabConfirm>(); close && close_choice != CloseTabChoice::None) {
        keep = false;
        state.close_tab_after_confirmation(close->tab, close_choice == CloseTabChoice::Save);
    }

    if (add) {
        // The dialog closes whatever happens; a failure opens the Erreur dialog in its place.
        keep = false;
        // One flag serves five kinds, told apart by their payload in the same way.
        if (const auto* note = shown.get<Dialog::Note>()) state.add_note(note->draft);
        if (const auto* link = shown.get<Dialog::Link>()) state.add_link(link->draft);
        if (const auto* new_field = shown.get<Dialog::NewField>()) state.prepare_form_field(new_field->draft);
        if (const auto* fill = shown.get<Dialog::FillField>()) state.fill_form_field(fill->draft);
        if (const auto* bookmark = shown.get<Dialog::Bookmark>()) state.add_bookmark(bookmark->draft);
    }

    if (confirm_formula) {
        // The dialog closes whatever happens; a failure opens the Erreur dialog in its place.
        keep = false;
        // `get` cannot return null here, because only the Formula branch sets `confirm_formula`.
        state.apply_formula(shown.get<Dialog::Formula>()->draft);
    }

    if (apply_paragraph) {
        // The dialog closes whatever happens; a failure opens the Erreur dialog in its place.
        keep = false;
        state.apply_paragraph_draft(shown.get<Dialog::Paragraph>()->draft);
    }

    // The close button works as a cancel: it sets no action flag, so the dialog is dropped with
    // its draft.
    if (!open) keep = false;
    if (state.dialog) return;  // opened during this frame: it replaces the one shown
    if (keep) {
        // Puts the payload back with this frame's edits.
        state.dialog = std::move(shown);
    } else {
        // The print picker must not outlive its dialog, or it would reappear when printing is next
        // opened.
        state.print_page_picker.reset();
    }
}

}  // namespace app
