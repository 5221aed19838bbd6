/*
 * Draws the menus and the toolbar and turns a menu entry into the matching operation on AppState.
 * Each frame menu_bar_look collects what the entries show, menu_bar draws them and returns an
 * outcome, and apply_menu_bar carries it out; run_menu_choice handles the entries proper and
 * apply_menu_flags the on/off ones. The flags go out as copies and come back edited, so the
 * checkboxes do not write to the state themselves.
 */
#include "app/window_top_bar.h"

#include <string>
#include <utility>

#include "app/dialog_dispatcher.h"
#include "app/toolbar.h"
#include "controls/menus.h"
#include "controls/top_bar.h"
#include "platform/window_requests.h"
#include "view/text_values.h"
#include "view/theme.h"

namespace app {

namespace {

// Entries that open a dialog are enabled once the dispatcher shows that dialog.
bool menu_dialog_shown(MenuChoice choice) {
    // A choice not listed here, such as Save, counts as available. An entry that opens a dialog
    // has to be listed to stay disabled while the dispatcher has no body for it.
    switch (choice) {
        case MenuChoice::Print: return has_dialog_body<Dialog::Print>();
        case MenuChoice::DocumentProperties: return has_dialog_body<Dialog::DocumentProperties>();
        case MenuChoice::Preferences: return has_dialog_body<Dialog::Preferences>();
        case MenuChoice::Crop: return has_dialog_body<Dialog::Crop>();
        case MenuChoice::AddBookmark: return has_dialog_body<Dialog::Bookmark>();
        case MenuChoice::NewStamp: return has_dialog_body<Dialog::Stamp>();
        case MenuChoice::NewSignature: return has_dialog_body<Dialog::Signature>();
        case MenuChoice::Compress: return has_dialog_body<Dialog::Compress>();
        case MenuChoice::Ocr: return has_dialog_body<Dialog::Ocr>();
        case MenuChoice::ExtractImages: return has_dialog_body<Dialog::ExtractImages>();
        case MenuChoice::Shortcuts: return has_dialog_body<Dialog::Shortcuts>();
        default: return true;
    }
}

MenuBarLook menu_bar_look(AppState& state, const Frame& frame) {
    std::string name = state.doc.display_name();
    if (state.doc.modified()) name += " *";
    // Designated initialisers must follow the order in which MenuBarLook declares its members.
    // can_delete_selection is a callable rather than a value, so the test runs only when a menu
    // asks for it; it holds state by reference, so the look must not outlive the state.
    return MenuBarLook{
        .icons = state.icons,
        .pixels_per_point = frame.input.pixels_per_point,
        .document_name = std::move(name),
        .recent = state.config.recent,
        .tool = state.tools.tool,
        .can_undo = !state.doc.undo_stack().empty(),
        .can_redo = !state.doc.redo_stack().empty(),
        .text_selected = state.view.text_selection.has_value(),
        .can_delete_selection = [&state] { return state.can_delete_selection(); },
        .element_selected = state.has_element_selection(),
        .redaction_zones = !state.view.pending_redactions.empty(),
        .saved_signature = state.tools.saved_signature.has_value(),
        .side_panels = kSidePanelsDrawn,
        .page_layout = state.display.page_layout,
        .flags = MenuFlags{state.config.dark_theme, state.tools.field_outlines, state.tab_bar.shown, state.panels.left,
                           state.panels.right, state.display.fullscreen},
        .dialog_shown = menu_dialog_shown,
    };
}

// "Insérer une image…" places the image's lower-left corner 60 points right of the page's left
// edge and 120 points below its top as shown; (60, 600) when the page's size cannot be read.
void insert_image_on_current_page(AppState& state) {
    const std::uint64_t page = state.view.current_page;
    ViewPoint at{60, 600};
    // The page's y axis points up, so the top is origin_y + display_height. With origin (10, 20)
    // and a height of 800 the corner goes to (70, 700).
    if (auto g = state.doc.page_size(page)) at = {g->origin_x + 60, g->origin_y + g->display_height - 120};
    state.insert_image(page, at.x, at.y, std::nullopt, "Insérer une image");
}

void open_document_properties(AppState& state) {
    pdf::DocumentInfo info = state.doc.info();
    // Works on a copy: a blank author, spaces included, is filled from the preferences in the
    // dialog's data only, and the document keeps its own.
    if (trim(info.author).empty()) info.author = std::string(trim(state.config.prefs.author));
    state.open_dialog(Dialog(Dialog::DocumentProperties{std::move(info), state.document_identity()}));
}

// À propos and Raccourcis replace whatever dialog is open.
template <typename Kind>
void replace_dialog(AppState& state) {
    state.dialog.reset();
    state.dialog.emplace(Kind{});
}

// The switch has no default, so a compiler that checks enum switches can point out a MenuChoice
// without a case. page is read once, before an operation can change the current page.
void run_menu_choice(AppState& state, Frame& frame, MenuChoice choice) {
    const std::uint64_t page = state.view.current_page;
    switch (choice) {
        case MenuChoice::NewDocument: state.cmd_new(); break;
        case MenuChoice::Open: state.cmd_open(); break;
        case MenuChoice::CloseTab: state.request_close_tab(state.tabs.active); break;
        case MenuChoice::Print: state.cmd_print(); break;
        case MenuChoice::Save: state.cmd_save(); break;
        case MenuChoice::SaveAs: state.cmd_save_as(); break;
        case MenuChoice::DocumentProperties: open_document_properties(state); break;
        case MenuChoice::ExportPng: state.cmd_export_png(); break;
        case MenuChoice::ExportText: state.cmd_export_text(false); break;
        case MenuChoice::ExportHtml: state.cmd_export_text(true); break;
        case MenuChoice::ImagesToPdf: state.cmd_images_to_pdf(); break;
        case MenuChoice::ExtractPages: state.open_extract_pages_dialog(); break;
        case MenuChoice::MergePdfs: state.cmd_merge_pdfs(); break;
        case MenuChoice::Quit:
            // The same request as the window's close button: unsaved changes are asked about next frame.
            frame.window.close_popups = true;
            frame.window.close = true;
            break;
        case MenuChoice::Undo: state.cmd_undo(); break;
        case MenuChoice::Redo: state.cmd_redo(); break;
        case MenuChoice::CopySelectedText: state.copy_selected_text(frame); break;
        case MenuChoice::CopyPageText: state.copy_page_text(frame); break;
        case MenuChoice::DeleteSelection: state.delete_selection(); break;
        case MenuChoice::Preferences: state.open_dialog(Dialog(Dialog::Preferences{state.config.prefs})); break;
        // The two factors are reciprocals, 1.2 * 0.8333333 being 1 but for rounding, so zooming in
        // once and out once can bring the scale back.
        case MenuChoice::ZoomIn: state.zoom_by(1.2f); break;
        case MenuChoice::ZoomOut: state.zoom_by(0.8333333f); break;
        case MenuChoice::FitWidth: state.set_fit_mode(FitMode::Width); break;
        case MenuChoice::FitPage: state.set_fit_mode(FitMode::Page); break;
        case MenuChoice::Zoom100: state.zoom_actual_size(); break;
        case MenuChoice::FirstPage:
            if (state.doc.page_count() > 0) state.go_to_page(0);
            break;
        case MenuChoice::PreviousPage: state.step_page(-1); break;
        case MenuChoice::NextPage: state.step_page(+1); break;
        case MenuChoice::LastPage:
            // The test for zero comes first because count is unsigned: count - 1 would wrap to the
            // largest 64-bit value. With 5 pages it goes to index 4.
            if (const std::uint64_t count = state.doc.page_count(); count > 0) state.go_to_page(count - 1);
            break;
        // Only raises the flag; side_panels then opens the right panel with its search section,
        // and apply_search lowers it once the focus has been taken.
        case MenuChoice::Search: state.search.request = true; break;
        case MenuChoice::RotateRight: state.rotate_page(+90); break;
        case MenuChoice::RotateLeft: state.rotate_page(-90); break;
        case MenuChoice::Crop:
            state.open_dialog(Dialog(Dialog::Crop{CropDraft{page, 0, 0, 0, 0, state.document_identity()}}));
            break;
        case MenuChoice::InsertBlankPage: state.insert_blank_page(); break;
        case MenuChoice::DuplicatePage: state.duplicate_page(); break;
        case MenuChoice::MovePageUp: state.move_page(-1); break;
        case MenuChoice::MovePageDown: state.move_page(+1); break;
        case MenuChoice::DeletePage: state.delete_page(); break;
        case MenuChoice::InsertPdf: state.cmd_insert_pdf(); break;
        case MenuChoice::SplitPages: state.cmd_split_pages(); break;
        case MenuChoice::InsertImage: insert_image_on_current_page(state); break;
        case MenuChoice::AddBookmark: state.open_bookmark_dialog(page); break;
        case MenuChoice::NewStamp:
            // The tool alone: the selection, the tool colour and the status line stay as they are.
            state.tools.tool = Tool::Stamp;
            state.open_stamp_dialog();
            break;
        case MenuChoice::NewField:
            // Forgetting the prepared field makes choosing the tool open the new-field dialog.
            state.tools.field_draft.reset();
            state.set_tool(Tool::Field);
            break;
        case MenuChoice::FlattenForms: state.flatten_form_fields(); break;
        case MenuChoice::ApplyRedactions: state.apply_redactions(); break;
        case MenuChoice::DiscardRedactions: state.discard_redaction_zones(); break;
        case MenuChoice::NewSignature:
            // Chosen directly, not through set_tool: no status, colour or cancelled gesture.
            state.tools.tool = Tool::Signature;
            state.open_dialog(Dialog(Dialog::Signature{}));
            break;
        case MenuChoice::ForgetSignature: state.forget_signature(); break;
        case MenuChoice::Compress: state.open_dialog(Dialog(Dialog::Compress{CompressPreset::Balanced})); break;
        case MenuChoice::Ocr: state.open_ocr_dialog(); break;
        case MenuChoice::ExtractImages: state.open_extract_images_dialog(); break;
        case MenuChoice::FlattenAll: state.flatten_all(); break;
        case MenuChoice::About: replace_dialog<Dialog::About>(state); break;
        case MenuChoice::Shortcuts: replace_dialog<Dialog::Shortcuts>(state); break;
    }
}

// flags holds all six values as the menu left them, not just the one that changed. The theme and
// full screen are compared with the state first because switching them does real work (restyling,
// saving, a window change); the other four are plain assignments, harmless to repeat.
void apply_menu_flags(AppState& state, Frame& frame, const MenuFlags& flags) {
    if (flags.dark_theme != state.config.dark_theme) {
        state.config.dark_theme = flags.dark_theme;
        apply_theme(flags.dark_theme);
        // The theme is held twice, in config and in its prefs; both are updated before save_prefs
        // so that they agree.
        state.config.prefs.dark_theme = flags.dark_theme;
        state.save_prefs();
    }
    state.tools.field_outlines = flags.field_outlines;
    state.tab_bar.shown = flags.tab_bar_shown;
    state.panels.left = flags.left_panel;
    state.panels.right = flags.right_panel;
    if (flags.fullscreen != state.display.fullscreen) state.set_fullscreen(frame, flags.fullscreen);
}

// The parts of the outcome are optional and tested independently. The choice runs first and the
// flags last, so the flags as the menu left them have the last word.
void apply_menu_bar(AppState& state, Frame& frame, MenuBarOutcome outcome) {
    if (outcome.choice) run_menu_choice(state, frame, *outcome.choice);
    // Unlike NewStamp and NewSignature above, which set the tool field directly, this goes through
    // set_tool with its status, colour and gesture handling.
    if (outcome.tool) state.set_tool(*outcome.tool);
    if (outcome.layer_move) {
        state.editing.layer_move = *outcome.layer_move;
        state.change_layer(*outcome.layer_move);
    }
    if (outcome.recent) state.open_path(*outcome.recent);
    if (outcome.page_layout) state.set_page_layout(*outcome.page_layout);
    if (outcome.flags) apply_menu_flags(state, frame, *outcome.flags);
}

}  // namespace

void show_top_bar(AppState& state, Frame& frame) {
    // Both callbacks capture by reference, so they have to run inside this call. In the first, the
    // nested calls work from the inside out: the look is built, menu_bar draws it and returns, and
    // only then is the outcome applied, so a choice does not change the state halfway through the
    // menus.
    top_bar_panel(
        state.page_view.area,
        [&] { apply_menu_bar(state, frame, menu_bar(menu_bar_look(state, frame), frame.input)); },
        [&] { toolbar(state, frame); });
}

}  // namespace app
