// The bodies of the Commenter and Formulaire menus.
#include <initializer_list>
#include <utility>

#include <imgui.h>

#include "app/app_state.h"
#include "app/dialog_dispatcher.h"
#include "app/menus.h"

namespace app {

namespace {

// The annotation tools in the menu's three groups; Encre leads the drawing tools here.
const std::initializer_list<Tool> kCommentGroups[] = {
    {Tool::Highlight, Tool::Underline, Tool::StrikeOut, Tool::Squiggly, Tool::Note, Tool::FreeText},
    {Tool::Ink, Tool::Rectangle, Tool::Ellipse, Tool::Line, Tool::Arrow},
    {Tool::Stamp, Tool::Formula},
};

}  // namespace

void menu_comment(AppState& state, Frame& frame) {
    const MenuLook look = menu_look(state, frame);
    bool first = true;
    for (const auto& group : kCommentGroups) {
        if (!std::exchange(first, false)) ImGui::Separator();
        for (Tool tool : group) {
            if (tool_entry(look, state, tool)) state.set_tool(tool);
        }
    }
    ImGui::Separator();
    if (menu_entry(look, "stamp", "Nouveau tampon…", {}, has_dialog_body<Dialog::Stamp>())) {
        // The tool alone: the selection, the tool colour and the status line stay as they are.
        state.tools.tool = Tool::Stamp;
        state.open_stamp_dialog();
    }
    ImGui::Separator();
    if (menu_entry(look, "trash", "Supprimer la sélection", "Suppr", state.can_delete_selection())) {
        state.delete_selection();
    }
    ImGui::Separator();
    if (menu_entry(look, "layers", "Aplatir annotations et formulaires")) state.flatten_all();
}

void menu_form(AppState& state, Frame& frame) {
    const MenuLook look = menu_look(state, frame);
    if (ImGui::Selectable("Sélectionner un champ", state.tools.tool == Tool::Selection)) state.set_tool(Tool::Selection);
    // The same flag as Affichage's "Contours des champs de formulaire"; the menu stays open.
    ImGui::Checkbox("Surligner les champs de formulaire", &state.tools.field_outlines);
    ImGui::Separator();
    if (menu_entry(look, "form", "Créer un champ de formulaire…", {}, Tool::available(Tool::Field))) {
        // Forgetting the prepared field makes choosing the tool open the new-field dialog.
        state.tools.field_draft.reset();
        state.set_tool(Tool::Field);
    }
    if (menu_entry(look, "layers", "Aplatir les formulaires")) state.flatten_form_fields();
    ImGui::Separator();
    ImGui::TextDisabled("Cliquez sur un champ avec l'outil Sélection pour le remplir.");
}

}  // namespace app
