#include "app/dialog_dispatcher.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/app_state.h"
#include "view/product.h"
#include "view/input_queries.h"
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
#include "platform/utf8.h"
#include "platform/window_requests.h"
#include "services/print_settings.h"

namespace app {

namespace {

// The two unsaved-changes confirmations share one window identity and cannot be moved.
constexpr const char* kConfirmationId = "###close-confirmation";

bool is_confirmation(const Dialog& dialog) {
    return dialog.is<Dialog::QuitConfirm>() || dialog.is<Dialog::CloseTabConfirm>();
}

// Places and sizes the window of the dialog about to be shown.
void prepare_window(const Dialog& dialog) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 centre(viewport->WorkPos.x + viewport->WorkSize.x * 0.5f,
                        viewport->WorkPos.y + viewport->WorkSize.y * 0.5f);
    // Centred when it appears; afterwards it can be dragged by its title bar, except the
    // confirmations, which stay at the centre.
    ImGui::SetNextWindowPos(centre, is_confirmation(dialog) ? ImGuiCond_Always : ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    if (dialog.is<Dialog::Shortcuts>()) {
        const float height = std::max(200.0f, viewport->WorkSize.y - 60.0f);
        ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, height));
    }
}

ImGuiWindowFlags window_flags(const Dialog& dialog) {
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (is_confirmation(dialog)) flags |= ImGuiWindowFlags_NoMove;
    return flags;
}

// What every dialog's body and action are given in a frame. `keep` turns false when the dialog
// closes.
struct DialogFrame {
    AppState& state;
    Frame& frame;
    bool keep = true;
};

// Each kind of dialog has one body, drawn inside the dialog's window from its payload and the parts
// of the state it shows, changing nothing but its payload and returning what the user did in this
// frame, and one action applying that answer after the window, every frame. An action that closes
// its dialog does so whether it succeeded or not (the stamp and the signature excepted): a failure
// opens the Erreur dialog in its place. Kinds that can only be closed answer `Nothing`.
struct Nothing {};

Nothing draw(Dialog::Error& d, DialogFrame& f) {
    dialog_error(d.message, f.keep);
    return {};
}
Nothing draw(Dialog::About&, DialogFrame& f) {
    dialog_about(f.keep);
    return {};
}
Nothing draw(Dialog::Shortcuts&, DialogFrame& f) {
    dialog_shortcuts(f.keep);
    return {};
}
void apply(auto&, Nothing, DialogFrame&) {}

QuitChoice draw(Dialog::QuitConfirm&, DialogFrame& f) { return dialog_quit_confirm(f.keep); }
void apply(Dialog::QuitConfirm&, QuitChoice choice, DialogFrame& f) {
    switch (choice) {
        case QuitChoice::SaveAndQuit: f.state.save_all_and_quit(f.frame.window); break;
        case QuitChoice::QuitWithoutSaving: f.state.quit_without_saving(f.frame.window); break;
        case QuitChoice::None: break;
    }
}

CloseTabChoice draw(Dialog::CloseTabConfirm& d, DialogFrame& f) {
    const Document* document = f.state.tab_document(d.tab);
    return dialog_close_tab_confirm(document ? document->display_name() : std::string(), f.keep);
}
void apply(Dialog::CloseTabConfirm& d, CloseTabChoice choice, DialogFrame& f) {
    if (choice == CloseTabChoice::None) return;
    f.keep = false;
    f.state.close_tab_after_confirmation(d.tab, choice == CloseTabChoice::Save);
}

SaveElsewhereChoice draw(Dialog::SaveElsewhereConfirm& d, DialogFrame& f) {
    return dialog_save_elsewhere(d.message, !d.read_only, f.keep);
}
void apply(Dialog::SaveElsewhereConfirm& d, SaveElsewhereChoice choice, DialogFrame& f) {
    if (choice == SaveElsewhereChoice::None) return;
    f.keep = false;
    if (choice == SaveElsewhereChoice::SaveAs) {
        f.state.cmd_save_as();
    } else {
        f.state.save_over_unread_pages(d.signatures_given_up);
    }
}

// The stamp and the signature close only once what they prepare is ready.
bool draw(Dialog::Stamp& d, DialogFrame& f) { return dialog_insert_stamp(d.draft, f.keep); }
void apply(Dialog::Stamp& d, bool use, DialogFrame& f) {
    if (use && f.state.prepare_stamp(d.draft)) f.keep = false;
}

SignatureRequest draw(Dialog::Signature& d, DialogFrame& f) { return dialog_create_signature(d.draft, f.keep); }
void apply(Dialog::Signature& d, SignatureRequest request, DialogFrame& f) {
    switch (request) {
        case SignatureRequest::ImportPicture: f.state.import_signature_picture(d.draft); break;
        case SignatureRequest::Use:
            if (f.state.use_signature(d.draft)) f.keep = false;
            break;
        case SignatureRequest::None: break;
    }
}

ExtractImagesRequest draw(Dialog::ExtractImages& d, DialogFrame& f) { return dialog_extract_images(d.draft, f.keep); }
void apply(Dialog::ExtractImages& d, ExtractImagesRequest request, DialogFrame& f) {
    switch (request) {
        case ExtractImagesRequest::ChooseFolder:
            if (const auto chosen = f.state.ask_folder("Dossier de destination")) {
                d.draft.folder = platform::to_utf8_lossy(chosen->native());
            }
            break;
        case ExtractImagesRequest::Extract:
            f.keep = false;
            f.state.extract_images(d.draft);
            break;
        case ExtractImagesRequest::None: break;
    }
}

// The page picker's window as the program draws it: over the active document's thumbnails.
PickerWindow picker_window(DialogFrame& f) {
    return [&f](const PickerView& view, PagePickerState& picker) {
        AppState& state = f.state;
        const PickerThumbnails thumbnails{state.doc, state.page_picker_thumbnails, state.config.dark_theme, f.frame.input,
                                          f.frame.window};
        return page_picker_window(thumbnails, view, picker);
    };
}

PrintAnswer draw(Dialog::Print& d, DialogFrame& f) {
    const PrintDialogContext context{f.state.doc, f.state.view.current_page, f.state.print};
    return dialog_print(context, f.frame.input, f.frame.window, d);
}
void apply(Dialog::Print& d, PrintAnswer answer, DialogFrame& f) {
    AppState& state = f.state;
    if (answer.pick_pages) {
        state.page_picker_thumbnails.clear();
        PagePickerState picker;
        picker.range_text = std::move(*answer.pick_pages);
        state.print.page_picker = std::move(picker);
    }
    if (state.print.page_picker) {
        PickerOutcome picked = state.page_picker("Pages à imprimer", "Valider", *state.print.page_picker,
                                                 printing::parse_page_list, picker_window(f));
        if (picked.kind == PickerOutcome::Kind::Confirmed) {
            d.settings.pages = pdf::format_page_ranges(picked.pages);
            d.settings.scope = printing::PrintScope::Custom;
        }
        if (picked.kind != PickerOutcome::Kind::StillOpen) state.print.page_picker.reset();
    }
    state.remember_print_settings(d.settings);
    if (answer.action != PrintAction::None) f.keep = false;
    if (answer.action == PrintAction::SavePdf) state.save_print_pdf(d.settings);
    if (answer.action == PrintAction::Print) state.start_print(d.settings);
}

// The pages its choice names, when the recognition was asked for.
using OcrAnswer = std::optional<pdf::Result<std::vector<std::size_t>>>;
OcrAnswer draw(Dialog::Ocr& d, DialogFrame& f) {
    auto pages = f.state.ocr_pages(d.draft);
    if (!dialog_ocr(d.draft, pages, f.keep)) return std::nullopt;
    return pages;
}
void apply(Dialog::Ocr& d, OcrAnswer pages, DialogFrame& f) {
    if (!pages) return;
    f.keep = false;
    if (*pages) f.state.start_ocr(d.draft, std::move(**pages));
}

// The other kinds answer whether their action button was pressed.
bool draw(Dialog::SignedSaveConfirm&, DialogFrame& f) { return dialog_signed_save_confirm(f.keep); }
bool draw(Dialog::Note& d, DialogFrame& f) { return dialog_note(d.draft, f.keep); }
bool draw(Dialog::Link& d, DialogFrame& f) { return dialog_link(d.draft, f.state.doc.page_count(), f.keep); }
bool draw(Dialog::Formula& d, DialogFrame& f) {
    return dialog_formula(d.draft, f.state.tools.typesetter, f.frame.input, f.frame.window, f.keep);
}
bool draw(Dialog::NewField& d, DialogFrame& f) { return dialog_new_field(d.draft, f.keep); }
bool draw(Dialog::FillField& d, DialogFrame& f) { return dialog_fill_field(d.draft, f.frame.input, f.keep); }
bool draw(Dialog::Bookmark& d, DialogFrame& f) {
    return dialog_bookmark(d.draft, input_enter_pressed(f.frame.input), f.keep);
}
bool draw(Dialog::Paragraph& d, DialogFrame& f) {
    return dialog_paragraph(d.draft, f.frame.input, f.frame.window, f.keep);
}
bool draw(Dialog::Compress& d, DialogFrame& f) { return dialog_compress(d.preset, f.keep); }
bool draw(Dialog::Preferences& d, DialogFrame& f) { return dialog_preferences(d.working, f.frame.input, f.keep); }
bool draw(Dialog::DocumentProperties& d, DialogFrame& f) { return dialog_document_properties(d.info, f.keep); }
bool draw(Dialog::Crop& d, DialogFrame& f) { return dialog_crop_page(d.draft, f.keep); }

void act(Dialog::SignedSaveConfirm& d, AppState& state) { state.save_over_signatures(d.target); }
void act(Dialog::Note& d, AppState& state) { state.add_note(d.draft); }
void act(Dialog::Link& d, AppState& state) { state.add_link(d.draft); }
void act(Dialog::Formula& d, AppState& state) { state.apply_formula(d.draft); }
void act(Dialog::NewField& d, AppState& state) { state.prepare_form_field(d.draft); }
void act(Dialog::FillField& d, AppState& state) { state.fill_form_field(d.draft); }
void act(Dialog::Bookmark& d, AppState& state) { state.add_bookmark(d.draft); }
void act(Dialog::Paragraph& d, AppState& state) { state.apply_paragraph_draft(d.draft); }
void act(Dialog::Compress& d, AppState& state) { state.compress_images(d.preset); }  // within this frame
void act(Dialog::Preferences& d, AppState& state) { state.save_preferences(d.working); }
void act(Dialog::DocumentProperties& d, AppState& state) { state.save_document_info(d.info, d.opened_on); }
void act(Dialog::Crop& d, AppState& state) { state.crop_from_dialog(d.draft); }
void apply(auto& d, bool confirmed, DialogFrame& f) {
    if (!confirmed) return;
    f.keep = false;
    act(d, f.state);
}

// "Extraire des pages": the page picker draws its own window; the pages chosen when confirmed.
std::optional<std::vector<std::size_t>> draw(Dialog::ExtractPages& d, DialogFrame& f) {
    PickerOutcome outcome = f.state.page_picker("Extraire des pages", "Extraire…", d.picker, pdf::parse_page_ranges,
                                                picker_window(f));
    if (outcome.kind != PickerOutcome::Kind::StillOpen) f.keep = false;
    if (outcome.kind != PickerOutcome::Kind::Confirmed) return std::nullopt;
    return std::move(outcome.pages);
}
void apply(Dialog::ExtractPages&, std::optional<std::vector<std::size_t>> pages, DialogFrame& f) {
    if (pages) f.state.save_extract(*pages);
}

// What a kind needs before its window: the print dialog takes the printers found meanwhile.
void before_window(auto&, DialogFrame&) {}
void before_window(Dialog::Print& d, DialogFrame& f) { f.state.receive_printers(d.settings, f.frame.window); }

// The body of `kind` inside the dialog's window (the page picker's without one); its answer is
// the default one when the window is not drawn.
template <typename Kind>
auto draw_window(Kind& kind, const Dialog& shown, DialogFrame& f) {
    if constexpr (std::is_same_v<Kind, Dialog::ExtractPages>) {
        return draw(kind, f);
    } else {
        before_window(kind, f);
        decltype(draw(kind, f)) answer{};
        std::string title = shown.title(kCaption);
        if (is_confirmation(shown)) title += kConfirmationId;
        prepare_window(shown);
        bool open = true;
        if (ImGui::Begin(title.c_str(), &open, window_flags(shown))) answer = draw(kind, f);
        ImGui::End();
        if (!open) f.keep = false;
        return answer;
    }
}

}  // namespace

void show_dialog(AppState& state, Frame& frame) {
    if (!state.dialog) return;
    Dialog shown = std::move(*state.dialog);
    state.dialog.reset();
    DialogFrame f{state, frame};
    std::visit(
        [&](auto& kind) {
            auto answer = draw_window(kind, shown, f);
            apply(kind, std::move(answer), f);
        },
        shown.kind);

    if (state.dialog) return;  // opened during this frame: it replaces the one shown
    if (f.keep) {
        state.dialog = std::move(shown);
    } else {
        state.print.page_picker.reset();
    }
}

}  // namespace app
