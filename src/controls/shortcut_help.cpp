/*
 * Supplies the text of the keyboard help and draws it as table rows. The list is built in three
 * stretches, fixed rows for documents and views, then rows derived from the tool table, then fixed
 * rows for acting on the selection, and the drawing function shows whatever list it is given in
 * that order. Nothing links the fixed rows to the key bindings, so a changed shortcut has to be
 * changed here as well.
 */
#include "controls/shortcut_help.h"

#include <imgui.h>

#include "controls/ui_fonts.h"

#include "view/tools.h"

namespace app {

std::vector<ShortcutHelpRow> shortcut_help_rows() {
    std::vector<ShortcutHelpRow> rows = {
        {"Ctrl+N / Ctrl+O", "Nouveau document / ouvrir"},
        {"Ctrl+S / Ctrl+Maj+S", "Enregistrer / enregistrer sous"},
        {"Ctrl+P", "Imprimer"},
        {"Ctrl+W / Ctrl+Q", "Fermer l'onglet / quitter"},
        {"Ctrl+Tab / Ctrl+Maj+Tab", "Onglet suivant / précédent"},
        {"Tab / Maj+Tab", "Élément suivant / précédent (outil Sélection)"},
        {"Ctrl+Z / Ctrl+Y (ou Ctrl+Maj+Z)", "Annuler / rétablir"},
        {"Ctrl+C", "Copier le texte sélectionné"},
        {"Ctrl+F", "Rechercher"},
        {"F3 / Maj+F3", "Résultat suivant / précédent"},
        {"Ctrl++ / Ctrl+-", "Zoom avant / arrière"},
        {"Ctrl+0 / Ctrl+1 / Ctrl+2", "Page entière / pleine largeur / 100 %"},
        {"PgUp / PgDn", "Page précédente / suivante"},
        {"Ctrl+Début / Ctrl+Fin", "Première / dernière page"},
        {"Ctrl+Maj+Gauche / Ctrl+Maj+Droite", "Pivoter la page"},
        {"F11", "Plein écran (diaporama) / quitter"},
        {"Plein écran : Droite, Bas, Espace, Entrée", "Page suivante"},
        {"Plein écran : Gauche, Haut, Retour arrière", "Page précédente"},
        {"Plein écran : Début / Fin", "Première / dernière page"},
        {"Plein écran : + / - / 0", "Zoom avant / arrière / page entière"},
        {"Plein écran : L", "Pointeur laser (spot rouge)"},
        {"Plein écran : Échap", "Quitter le plein écran"},
        {"Espace (maintenu) + glisser", "Déplacer la vue"},
    };
    // The tools in the order of the tool table, under the labels the toolbar and menus show.
    for (Tool tool : Tool::ALL) {
        // A tool without a key letter gets no row.
        if (const auto letter = Tool::key_letter(tool)) {
            // The label is copied into a string because the prefix cannot be joined to a string
            // view with +.
            rows.push_back({std::string(1, *letter), "Outil " + std::string(Tool::label(tool))});
        }
    }
    // Inserted at the end only now, so that these rows follow the tools.
    rows.insert(rows.end(), {
        {"Suppr", "Supprimer la sélection"},
        {"Échap", "Désélectionner"},
        {"Flèches / Maj+flèches", "Déplacer la sélection de 1 pt / de 10 pt"},
        {"Alt+Gauche / Alt+Droite", "Tourner la sélection de 1°"},
        {"Alt+Maj+Gauche / Alt+Maj+Droite", "Tourner la sélection de 15° en 15°"},
        {"Ctrl+Maj+Haut / Ctrl+Maj+Bas", "Premier plan / arrière-plan"},
        {"Ctrl+Haut / Ctrl+Bas", "Avancer / reculer d'un plan"},
        {"Ctrl+Maj+R (ou Entrée)", "Appliquer les caviardages"},
    });
    return rows;
}

void draw_shortcut_help_rows(const std::vector<ShortcutHelpRow>& rows) {
    for (const ShortcutHelpRow& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        // The fixed-width font covers the keys alone; it is popped before the second column so the
        // action keeps the normal font.
        push_ui_font(UiFont::Mono);
        ImGui::TextUnformatted(row.keys.c_str(), row.keys.c_str() + row.keys.size());
        ImGui::PopFont();
        ImGui::TableSetColumnIndex(1);
        ImGui::TextUnformatted(row.action.c_str(), row.action.c_str() + row.action.size());
    }
}

}  // namespace app
