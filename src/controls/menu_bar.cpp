// The menu bar: the eight menus in order, the document name at the right end, and the Aide menu.
#include "controls/menus.h"

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/app_state.h"
#include "controls/icon_buttons.h"
#include "dialogs/dispatcher.h"
#include "platform/input.h"

namespace app {

namespace {

// The document's name, flush with the right end of the bar, in the dimmed text colour; never over
// the menu titles.
void document_name(const Document& doc) {
    std::string name = doc.display_name();
    if (doc.modified()) name += " *";
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float width = ImGui::CalcTextSize(name.c_str()).x;
    const float right = window->Pos.x + window->Size.x - window->DC.MenuBarOffset.x;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(std::max(at.x + ImGui::GetStyle().ItemSpacing.x, right - width), at.y));
    ImGui::TextDisabled("%s", name.c_str());
}

}  // namespace

MenuLook menu_look(AppState& state, const Frame& frame) {
    return MenuLook{state.icons, state.dark_theme, frame.input.pixels_per_point};
}

bool menu_entry(const MenuLook& look, std::string_view icon, std::string_view label, std::string_view shortcut,
                bool enabled, bool selected) {
    ImGui::BeginDisabled(!enabled);
    const bool activated = menu_item_button(look.icons, look.dark, look.pixels_per_point, icon, label, shortcut, selected);
    ImGui::EndDisabled();
    return activated;
}

void menu_bar(AppState& state, Frame& frame) {
    if (ImGui::BeginMenu("Fichier")) {
        menu_file(state, frame);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Édition")) {
        menu_edit(state, frame);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Affichage")) {
        menu_view(state, frame);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Page")) {
        menu_page(state, frame);
        ImGui::EndMenu();
    }
    // The annotation and form menus come with their commands.
    ImGui::BeginMenu("Commenter", false);
    ImGui::BeginMenu("Formulaire", false);
    if (ImGui::BeginMenu("Outils")) {
        menu_tools(state, frame);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Aide")) {
        menu_help(state.dialog, state.dark_theme, state.icons, frame.input.pixels_per_point);
        ImGui::EndMenu();
    }
    document_name(state.doc);
}

void menu_help(std::optional<Dialog>& dialog, bool dark, Icons& icons, float pixels_per_point) {
    const MenuLook look{icons, dark, pixels_per_point};
    // Both open a dialog, yet their labels carry no "…".
    if (menu_entry(look, "info", "À propos")) {
        dialog.reset();
        dialog.emplace(Dialog::About{});
    }
    if (menu_entry(look, "list", "Raccourcis", {}, has_dialog_body<Dialog::Shortcuts>())) {
        dialog.reset();
        dialog.emplace(Dialog::Shortcuts{});
    }
}

}  // namespace app
