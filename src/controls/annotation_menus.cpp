// The bodies of the Commenter and Formulaire menus.
#include <initializer_list>
#include <utility>

#include <imgui.h>

#include "controls/menus.h"

namespace app {

namespace {

// The annotation tools in the menu's three groups; Encre leads the drawing tools here.
const std::initializer_list<Tool> kCommentGroups[] = {
    {Tool::Highlight, Tool::Underline, Tool::StrikeOut, Tool::Squiggly, Tool::Note, Tool::FreeText},
    {Tool::Ink, Tool::Rectangle, Tool::Ellipse, Tool::Line, Tool::Arrow},
    {Tool::Stamp, Tool::Formula},
};

}  // namespace

void menu_comment(const MenuBarLook& look, MenuBarOutcome& outcome) {
    bool first = true;
    for (const auto& group : kCommentGroups) {
        if (!std::exchange(first, false)) ImGui::Separator();
        for (Tool tool : group) tool_entry(look, outcome, tool);
    }
    ImGui::Separator();
    dialog_entry(look, outcome, MenuChoice::NewStamp, "stamp", "Nouveau tampon…");
    ImGui::Separator();
    choice_entry(look, outcome, MenuChoice::DeleteSelection, "trash", "Supprimer la sélection", "Suppr",
                 look.can_delete_selection && look.can_delete_selection());
    ImGui::Separator();
    choice_entry(look, outcome, MenuChoice::FlattenAll, "layers", "Aplatir annotations et formulaires");
}

void menu_form(const MenuBarLook& look, MenuFlags& flags, MenuBarOutcome& outcome) {
    if (ImGui::Selectable("Sélectionner un champ", look.tool == Tool::Selection)) outcome.tool = Tool::Selection;
    // The same flag as Affichage's "Contours des champs de formulaire"; the menu stays open.
    ImGui::Checkbox("Surligner les champs de formulaire", &flags.field_outlines);
    ImGui::Separator();
    choice_entry(look, outcome, MenuChoice::NewField, "form", "Créer un champ de formulaire…", {},
                 Tool::available(Tool::Field));
    choice_entry(look, outcome, MenuChoice::FlattenForms, "layers", "Aplatir les formulaires");
    ImGui::Separator();
    ImGui::TextDisabled("Cliquez sur un champ avec l'outil Sélection pour le remplir.");
}

}  // namespace app
