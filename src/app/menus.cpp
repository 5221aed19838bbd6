// The bodies of the Fichier, Édition, Affichage and Page menus.
//
// Entries that open a dialog are enabled once the dispatcher shows that dialog (has_dialog_body).
#include "app/menus.h"

#include <string>

#include <imgui.h>

#include "app/app_state.h"
#include "view/text_values.h"
#include "view/theme.h"
#include "controls/icon_buttons.h"
#include "app/dialog_dispatcher.h"
#include "controls/bar_menus.h"
#include "platform/window_requests.h"

namespace app {

namespace {

// "Insérer une image…" places the image's lower-left corner 60 points right of the page's left
// edge and 120 points below its top as shown; (60, 600) when the page's size cannot be read.
void insert_image_on_current_page(AppState& state) {
    const std::uint64_t page = state.view.current_page;
    ViewPoint at{60, 600};
    // The offsets are taken from the page's own origin, which need not be (0, 0). With y growing
    // upwards, a page with origin (0, 0) and a displayed height of 842 gives (60, 722), while the
    // fallback stays at y = 600.
    if (auto g = state.doc.page_size(page)) at = {g->origin_x + 60, g->origin_y + g->display_height - 120};
    state.insert_image(page, at.x, at.y, std::nullopt, "Insérer une image");
}

// The submenu only records a choice in `chosen`. The file is opened once the submenu has ended.
void open_recent(AppState& state, const MenuLook& look) {
    // A copy: opening a file reorders the real list.
    const std::vector<std::filesystem::path> recent = state.config.recent;
    std::optional<std::filesystem::path> chosen;
    // EndMenu belongs to an opened submenu only, so it stays inside this branch; calling it for a
    // closed one would unbalance the toolkit's menu stack.
    if (menu_submenu_button(look.icons, look.dark, look.pixels_per_point, "history", "Ouvrir récent")) {
        recent_files_menu(recent, chosen);
        ImGui::EndMenu();
    }
    if (chosen) state.open_path(*chosen);
}

// Fills the dialog from a local copy of the document's information, so the author put in below is
// only a proposal and the document itself stays as it was.
void open_document_properties(AppState& state) {
    pdf::DocumentInfo info = state.doc.info();
    // An author made of blanks alone counts as missing and gives way to the trimmed author of the
    // preferences. If that is blank too, the field ends up empty.
    if (trim(info.author).empty()) info.author = std::string(trim(state.config.prefs.author));
    state.open_dialog(Dialog(Dialog::DocumentProperties{std::move(info), state.document_identity()}));
}

}  // namespace

void menu_file(AppState& state, Frame& frame) {
    const MenuLook look = menu_look(state, frame);
    if (menu_entry(look, "file-plus", "Nouveau document", "Ctrl+N")) state.cmd_new();
    if (menu_entry(look, "folder-open", "Ouvrir…", "Ctrl+O")) state.cmd_open();
    open_recent(state, look);
    // The active index is read at the moment of the click, after the entries above have had their
    // turn in this frame.
    if (menu_entry(look, "x", "Fermer l'onglet", "Ctrl+W")) state.request_close_tab(state.tabs.active);
    ImGui::Separator();
    if (menu_entry(look, "print", "Imprimer…", "Ctrl+P", has_dialog_body<Dialog::Print>())) state.cmd_print();
    ImGui::Separator();
    if (menu_entry(look, "save", "Enregistrer", "Ctrl+S")) state.cmd_save();
    if (menu_entry(look, "save-as", "Enregistrer sous…", "Ctrl+Maj+S")) state.cmd_save_as();
    ImGui::Separator();
    if (menu_entry(look, "info", "Propriétés du document…", {}, has_dialog_body<Dialog::DocumentProperties>()))
        open_document_properties(state);
    ImGui::Separator();
    if (menu_entry(look, "image", "Exporter la page en PNG…")) state.cmd_export_png();
    if (menu_entry(look, "download", "Exporter le texte (.txt)…")) state.cmd_export_text(false);
    if (menu_entry(look, "download", "Exporter le texte (.html)…")) state.cmd_export_text(true);
    if (menu_entry(look, "upload", "PDF à partir d'images…")) state.cmd_images_to_pdf();
    if (menu_entry(look, "download", "Extraire des pages…")) state.open_extract_pages_dialog();
    if (menu_entry(look, "merge", "Fusionner des PDF…")) state.cmd_merge_pdfs();
    ImGui::Separator();
    if (menu_entry(look, "x", "Quitter", "Ctrl+Q")) {
        // The same request as the window's close button: unsaved changes are asked about next frame.
        frame.window.close_popups = true;
        // Both lines only set requests on the frame's window; the rest of this frame is still
        // drawn normally.
        frame.window.close = true;
    }
}

void menu_edit(AppState& state, Frame& frame) {
    const MenuLook look = menu_look(state, frame);
    // The stacks are looked at again on each draw, so this entry and the next follow every edit
    // without any stored flag.
    if (menu_entry(look, "undo", "Annuler", "Ctrl+Z", !state.doc.undo_stack().empty())) state.cmd_undo();
    if (menu_entry(look, "redo", "Rétablir", "Ctrl+Y", !state.doc.redo_stack().empty())) state.cmd_redo();
    ImGui::Separator();
    for (Tool tool : {Tool::Selection, Tool::Text, Tool::Capture}) {
        if (tool_entry(look, state, tool)) state.set_tool(tool);
    }
    ImGui::Separator();
    if (menu_entry(look, "copy", "Copier le texte sélectionné", "Ctrl+C", state.view.text_selection.has_value()))
        state.copy_selected_text(frame);
    if (menu_entry(look, "page", "Copier le texte de la page")) state.copy_page_text(frame);
    if (menu_entry(look, "trash", "Supprimer la sélection", "Suppr", state.can_delete_selection()))
        state.delete_selection();
    ImGui::Separator();
    // Read once before the loop, so all the entries of this draw share one answer even if a move
    // changes the selection.
    const bool restackable = state.has_element_selection();
    for (const LayerMoveEntry& entry : kLayerMoves) {
        if (menu_entry(look, entry.icon, entry.label, entry.shortcut, restackable)) {
            // The move is stored in the editing state as well as carried out, and it is stored
            // first, so change_layer already sees the new value there.
            state.editing.layer_move = entry.move;
            state.change_layer(entry.move);
        }
    }
    ImGui::Separator();
    if (menu_entry(look, "settings", "Préférences…", {}, has_dialog_body<Dialog::Preferences>()))
        state.open_dialog(Dialog(Dialog::Preferences{state.config.prefs}));
}

void menu_view(AppState& state, Frame& frame) {
    const MenuLook look = menu_look(state, frame);
    if (menu_entry(look, "zoom-in", "Zoom avant", "Ctrl++")) state.zoom_by(1.2f);
    // The inverse of the 1.2 above: zooming in and then out takes 1.0 to 1.2 and back to about
    // 1.0.
    if (menu_entry(look, "zoom-out", "Zoom arrière", "Ctrl+-")) state.zoom_by(0.8333333f);
    // Only the mode is set here, for this entry and the next; no zoom value is worked out in the
    // menu.
    if (menu_entry(look, "fit-width", "Ajuster en largeur", "Ctrl+1")) state.view.fit_mode = FitMode::Width;
    if (menu_entry(look, "fit-page", "Ajuster à la page", "Ctrl+0")) state.view.fit_mode = FitMode::Page;
    if (menu_entry(look, "zoom-in", "Zoom 100 %", "Ctrl+2")) {
        // Both fields are needed: the factor alone would leave a Width or Page fit chosen earlier
        // still switched on.
        state.view.zoom = 1.0f;
        state.view.fit_mode = FitMode::None;
    }
    ImGui::Separator();

    // The four controls below edit this copy, and the comparison after them hands a changed layout
    // to set_page_layout in one call. Frames without a click change nothing.
    PageLayout layout = state.display.page_layout;
    ImGui::Checkbox("Page par page", &layout.page_by_page);
    ImGui::Checkbox("Deux pages côte à côte", &layout.two_pages);
    // Reads the copy after its checkbox, so ticking two pages enables the radio buttons in the
    // same frame. While they are disabled, even_left keeps its value for the next time.
    ImGui::BeginDisabled(!layout.two_pages);
    if (ImGui::RadioButton("Page impaire à gauche (1-2, 3-4…)", !layout.even_left)) layout.even_left = false;
    if (ImGui::RadioButton("Page paire à gauche (1 seule, puis 2-3…)", layout.even_left)) layout.even_left = true;
    ImGui::EndDisabled();
    if (layout != state.display.page_layout) state.set_page_layout(layout);
    ImGui::Separator();

    // Page indexes start at 0 and the count is unsigned: with no pages, count - 1 would wrap round
    // to a huge index, hence the tests for count > 0. With 10 pages the last index is 9.
    const std::uint64_t count = state.doc.page_count();
    if (menu_entry(look, "move-up", "Première page", "Ctrl+Début") && count > 0) state.go_to_page(0);
    if (menu_entry(look, "chevron-up", "Page précédente", "PgUp")) state.step_page(-1);
    if (menu_entry(look, "chevron-down", "Page suivante", "PgDn")) state.step_page(+1);
    if (menu_entry(look, "move-down", "Dernière page", "Ctrl+Fin") && count > 0) state.go_to_page(count - 1);
    ImGui::Separator();
    // Only raises a request; the search itself is not run from the menu.
    if (menu_entry(look, "search", "Rechercher", "Ctrl+F", kSidePanelsDrawn)) state.search.request = true;
    ImGui::Separator();

    bool dark = state.config.dark_theme;
    // The theme is held twice, in the running configuration and in the preferences. Both must
    // change together, and the preferences before save_prefs, or the old choice would be the one
    // saved.
    if (ImGui::Checkbox("Thème sombre", &dark)) {
        state.config.dark_theme = dark;
        apply_theme(dark);
        state.config.prefs.dark_theme = dark;
        state.save_prefs();
    }
    // This checkbox and the next write straight into the state, as no further step has to follow
    // the change.
    ImGui::Checkbox("Contours des champs de formulaire", &state.tools.field_outlines);
    ImGui::Checkbox("Afficher les onglets", &state.tab_bar.shown);
    ImGui::BeginDisabled(!kSidePanelsDrawn);
    ImGui::Checkbox("Afficher le panneau de navigation", &state.panels.left);
    ImGui::Checkbox("Afficher le panneau de droite", &state.panels.right);
    ImGui::EndDisabled();
    // A copy, unlike the checkboxes above: the switch has to go through set_fullscreen, which also
    // receives the frame, so the toolkit must not flip the real flag itself.
    bool fullscreen = state.display.fullscreen;
    if (ImGui::Checkbox("Plein écran", &fullscreen)) state.set_fullscreen(frame, fullscreen);
}

void menu_page(AppState& state, Frame& frame) {
    const MenuLook look = menu_look(state, frame);
    // Index of the page shown when the menu is drawn, starting at 0; the crop and bookmark dialogs
    // receive this value.
    const std::uint64_t page = state.view.current_page;
    if (menu_entry(look, "rotate-cw", "Pivoter à droite", "Ctrl+Maj+Droite")) state.rotate_page(+90);
    if (menu_entry(look, "rotate-ccw", "Pivoter à gauche", "Ctrl+Maj+Gauche")) state.rotate_page(-90);
    // The draft carries the page index and the document's identity along with its four zero
    // starting values, so the dialog knows what it was opened for.
    if (menu_entry(look, "crop", "Recadrer la page…", {}, has_dialog_body<Dialog::Crop>()))
        state.open_dialog(Dialog(Dialog::Crop{CropDraft{page, 0, 0, 0, 0, state.document_identity()}}));
    ImGui::Separator();
    if (menu_entry(look, "plus", "Insérer une page blanche A4")) state.insert_blank_page();
    if (menu_entry(look, "duplicate", "Dupliquer la page")) state.duplicate_page();
    // Moves are relative to the current page: -1 is towards the first page, +1 towards the last.
    if (menu_entry(look, "move-up", "Déplacer la page vers le haut")) state.move_page(-1);
    if (menu_entry(look, "move-down", "Déplacer la page vers le bas")) state.move_page(+1);
    if (menu_entry(look, "trash", "Supprimer la page")) state.delete_page();
    ImGui::Separator();
    if (menu_entry(look, "plus", "Insérer un PDF après cette page…")) state.cmd_insert_pdf();
    if (menu_entry(look, "split", "Diviser en pages…")) state.cmd_split_pages();
    if (menu_entry(look, "image", "Insérer une image…")) insert_image_on_current_page(state);
    ImGui::Separator();
    if (menu_entry(look, "download", "Extraire des pages…")) state.open_extract_pages_dialog();
    if (menu_entry(look, "merge", "Fusionner des PDF…")) state.cmd_merge_pdfs();
    ImGui::Separator();
    if (menu_entry(look, "bookmark", "Ajouter un signet ici…", {}, has_dialog_body<Dialog::Bookmark>()))
        state.open_bookmark_dialog(page);
}

}  // namespace app
