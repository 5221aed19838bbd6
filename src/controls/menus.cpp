// The bodies of the Fichier, Édition, Affichage and Page menus.
#include "controls/menus.h"

#include <imgui.h>

#include "controls/bar_menus.h"
#include "controls/icon_buttons.h"

namespace app {

namespace {

// The history submenu of Fichier. `EndMenu` belongs inside the condition: the toolkit expects it
// only for a submenu that was opened, and an unmatched call would break its menu stack. A picked
// file lands in `outcome.recent`, not in `outcome.choice`.
void open_recent(const MenuBarLook& look, MenuBarOutcome& outcome) {
    if (menu_submenu_button(look.icons, look.flags.dark_theme, look.pixels_per_point, "history", "Ouvrir récent")) {
        recent_files_menu(look.recent, outcome.recent);
        ImGui::EndMenu();
    }
}

}  // namespace

// The results of the entry helpers are ignored because each one has already recorded its choice in
// `outcome`. None of these entries receives an enabling condition, so Enregistrer is offered even
// for an unchanged document.
void menu_file(const MenuBarLook& look, MenuBarOutcome& outcome) {
    using enum MenuChoice;
    choice_entry(look, outcome, NewDocument, "file-plus", "Nouveau document", "Ctrl+N");
    choice_entry(look, outcome, Open, "folder-open", "Ouvrir…", "Ctrl+O");
    open_recent(look, outcome);
    choice_entry(look, outcome, CloseTab, "x", "Fermer l'onglet", "Ctrl+W");
    ImGui::Separator();
    // Goes through `dialog_entry`, so it is disabled when `look.dialog_shown` refuses `Print`. The
    // export and page extraction entries below use `choice_entry` and are not subject to that
    // test.
    dialog_entry(look, outcome, Print, "print", "Imprimer…", "Ctrl+P");
    ImGui::Separator();
    choice_entry(look, outcome, Save, "save", "Enregistrer", "Ctrl+S");
    choice_entry(look, outcome, SaveAs, "save-as", "Enregistrer sous…", "Ctrl+Maj+S");
    ImGui::Separator();
    dialog_entry(look, outcome, DocumentProperties, "info", "Propriétés du document…");
    ImGui::Separator();
    choice_entry(look, outcome, ExportPng, "image", "Exporter la page en PNG…");
    choice_entry(look, outcome, ExportText, "download", "Exporter le texte (.txt)…");
    choice_entry(look, outcome, ExportHtml, "download", "Exporter le texte (.html)…");
    choice_entry(look, outcome, ImagesToPdf, "upload", "PDF à partir d'images…");
    choice_entry(look, outcome, ExtractPages, "download", "Extraire des pages…");
    choice_entry(look, outcome, MergePdfs, "merge", "Fusionner des PDF…");
    ImGui::Separator();
    choice_entry(look, outcome, Quit, "x", "Quitter", "Ctrl+Q");
}

// Reports through three separate fields of `outcome`: commands in `choice`, tools in `tool` and
// stacking moves in `layer_move`. A caller has to look at all three to learn what was activated
// here.
void menu_edit(const MenuBarLook& look, MenuBarOutcome& outcome) {
    using enum MenuChoice;
    choice_entry(look, outcome, Undo, "undo", "Annuler", "Ctrl+Z", look.can_undo);
    choice_entry(look, outcome, Redo, "redo", "Rétablir", "Ctrl+Y", look.can_redo);
    ImGui::Separator();
    // Only these three tools are listed in this menu, in this order. The loop does not stop at an
    // activated entry, so the ones after it are still drawn in that frame.
    for (Tool tool : {Tool::Selection, Tool::Text, Tool::Capture}) tool_entry(look, outcome, tool);
    ImGui::Separator();
    choice_entry(look, outcome, CopySelectedText, "copy", "Copier le texte sélectionné", "Ctrl+C", look.text_selected);
    choice_entry(look, outcome, CopyPageText, "page", "Copier le texte de la page");
    // The null test must come first, since calling an empty `std::function` throws. As an
    // argument, the answer is computed again on every frame in which this body is drawn.
    choice_entry(look, outcome, DeleteSelection, "trash", "Supprimer la sélection", "Suppr",
                 look.can_delete_selection && look.can_delete_selection());
    ImGui::Separator();
    // The stacking entries call `menu_entry` directly because they record a `LayerMove`, for which
    // `choice_entry` has no parameter. Their common look is built once, before the loop.
    const MenuLook entries = menu_look(look);
    for (const LayerMoveEntry& entry : kLayerMoves) {
        if (menu_entry(entries, entry.icon, entry.label, entry.shortcut, look.element_selected))
            outcome.layer_move = entry.move;
    }
    ImGui::Separator();
    dialog_entry(look, outcome, Preferences, "settings", "Préférences…");
}

// Commands go to `outcome`, but the layout and the flags are edited in place, and nothing here
// fills `outcome.page_layout` or `outcome.flags`. A caller that wants to know whether they changed
// has to compare them with their earlier values.
void menu_view(const MenuBarLook& look, PageLayout& layout, MenuFlags& flags, MenuBarOutcome& outcome) {
    using enum MenuChoice;
    choice_entry(look, outcome, ZoomIn, "zoom-in", "Zoom avant", "Ctrl++");
    choice_entry(look, outcome, ZoomOut, "zoom-out", "Zoom arrière", "Ctrl+-");
    choice_entry(look, outcome, FitWidth, "fit-width", "Ajuster en largeur", "Ctrl+1");
    choice_entry(look, outcome, FitPage, "fit-page", "Ajuster à la page", "Ctrl+0");
    choice_entry(look, outcome, Zoom100, "zoom-in", "Zoom 100 %", "Ctrl+2");
    ImGui::Separator();

    // The two boxes are independent, so both can be ticked at once.
    ImGui::Checkbox("Page par page", &layout.page_by_page);
    ImGui::Checkbox("Deux pages côte à côte", &layout.two_pages);
    // Reads the value just after its check box, so ticking "Deux pages côte à côte" enables the
    // radio buttons in the same frame. Disabling them leaves `even_left` untouched, and the
    // earlier pairing returns when two pages are shown again.
    ImGui::BeginDisabled(!layout.two_pages);
    // This form of `RadioButton` only reports a click and stores nothing, hence the assignments.
    // With `even_left` false the first button is shown as active; a click on the second sets it to
    // true.
    if (ImGui::RadioButton("Page impaire à gauche (1-2, 3-4…)", !layout.even_left)) layout.even_left = false;
    if (ImGui::RadioButton("Page paire à gauche (1 seule, puis 2-3…)", layout.even_left)) layout.even_left = true;
    ImGui::EndDisabled();
    ImGui::Separator();

    choice_entry(look, outcome, FirstPage, "move-up", "Première page", "Ctrl+Début");
    choice_entry(look, outcome, PreviousPage, "chevron-up", "Page précédente", "PgUp");
    choice_entry(look, outcome, NextPage, "chevron-down", "Page suivante", "PgDn");
    choice_entry(look, outcome, LastPage, "move-down", "Dernière page", "Ctrl+Fin");
    ImGui::Separator();
    choice_entry(look, outcome, Search, "search", "Rechercher", "Ctrl+F", look.side_panels);
    ImGui::Separator();

    ImGui::Checkbox("Thème sombre", &flags.dark_theme);
    ImGui::Checkbox("Contours des champs de formulaire", &flags.field_outlines);
    ImGui::Checkbox("Afficher les onglets", &flags.tab_bar_shown);
    // The condition comes from `look`, not from the edited flags. While the panels are
    // unavailable, both boxes keep their ticks. `EndDisabled` must run whatever the condition was,
    // as `BeginDisabled(false)` also opens a scope.
    ImGui::BeginDisabled(!look.side_panels);
    ImGui::Checkbox("Afficher le panneau de navigation", &flags.left_panel);
    ImGui::Checkbox("Afficher le panneau de droite", &flags.right_panel);
    ImGui::EndDisabled();
    ImGui::Checkbox("Plein écran", &flags.fullscreen);
}

// No entry here depends on the position of the page: moving up is offered on the first page and
// moving down on the last, so those cases are left to whoever runs the choice. Only Recadrer and
// Ajouter un signet can be disabled, through `dialog_entry`.
void menu_page(const MenuBarLook& look, MenuBarOutcome& outcome) {
    using enum MenuChoice;
    choice_entry(look, outcome, RotateRight, "rotate-cw", "Pivoter à droite", "Ctrl+Maj+Droite");
    choice_entry(look, outcome, RotateLeft, "rotate-ccw", "Pivoter à gauche", "Ctrl+Maj+Gauche");
    dialog_entry(look, outcome, Crop, "crop", "Recadrer la page…");
    ImGui::Separator();
    choice_entry(look, outcome, InsertBlankPage, "plus", "Insérer une page blanche A4");
    choice_entry(look, outcome, DuplicatePage, "duplicate", "Dupliquer la page");
    choice_entry(look, outcome, MovePageUp, "move-up", "Déplacer la page vers le haut");
    choice_entry(look, outcome, MovePageDown, "move-down", "Déplacer la page vers le bas");
    choice_entry(look, outcome, DeletePage, "trash", "Supprimer la page");
    ImGui::Separator();
    choice_entry(look, outcome, InsertPdf, "plus", "Insérer un PDF après cette page…");
    choice_entry(look, outcome, SplitPages, "split", "Diviser en pages…");
    choice_entry(look, outcome, InsertImage, "image", "Insérer une image…");
    ImGui::Separator();
    // Records the same `ExtractPages` as the entry in Fichier, and the next line does likewise for
    // `MergePdfs`; the caller cannot tell which menu was used.
    choice_entry(look, outcome, ExtractPages, "download", "Extraire des pages…");
    choice_entry(look, outcome, MergePdfs, "merge", "Fusionner des PDF…");
    ImGui::Separator();
    dialog_entry(look, outcome, AddBookmark, "bookmark", "Ajouter un signet ici…");
}

}  // namespace app
