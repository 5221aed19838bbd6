// The menu bar: the eight menus in order, the document name at the right end, and the Aide menu.
#include "controls/menus.h"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "view/input_queries.h"

namespace app {

namespace {

// The document's name, flush with the right end of the bar, in the dimmed text colour; never over
// the menu titles.
void document_name(const std::string& name) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float width = ImGui::CalcTextSize(name.c_str()).x;
    const float right = window->Pos.x + window->Size.x - window->DC.MenuBarOffset.x;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(std::max(at.x + ImGui::GetStyle().ItemSpacing.x, right - width), at.y));
    ImGui::TextDisabled("%s", name.c_str());
}

// Échap closes an open menu of the bar (and its submenus), as a click beside it does. Other
// popups (a page's menu, a dialog's) handle their own Échap.
void close_menus_on_escape(const platform::FrameInput& input) {
    ImGuiContext& context = *GImGui;
    if (context.OpenPopupStack.Size == 0 || !input_escape_pressed(input)) return;
    if (context.OpenPopupStack[0].SourceWindow != ImGui::GetCurrentWindow()) return;
    ImGui::ClosePopupToLevel(0, true);
}

// The title `title` in the bar; `body` draws while its menu is open.
template <typename Body>
void menu(const char* title, const Body& body) {
    if (!ImGui::BeginMenu(title)) return;
    body();
    ImGui::EndMenu();
}

}  // namespace

MenuLook menu_look(const MenuBarLook& look) {
    return MenuLook{look.icons, look.flags.dark_theme, look.pixels_per_point};
}

bool choice_entry(const MenuBarLook& look, MenuBarOutcome& outcome, MenuChoice choice, std::string_view icon,
                  std::string_view label, std::string_view shortcut, bool enabled) {
    if (!menu_entry(menu_look(look), icon, label, shortcut, enabled)) return false;
    outcome.choice = choice;
    return true;
}

bool dialog_entry(const MenuBarLook& look, MenuBarOutcome& outcome, MenuChoice choice, std::string_view icon,
                  std::string_view label, std::string_view shortcut) {
    const bool shown = !look.dialog_shown || look.dialog_shown(choice);
    return choice_entry(look, outcome, choice, icon, label, shortcut, shown);
}

void tool_entry(const MenuBarLook& look, MenuBarOutcome& outcome, Tool tool) {
    const std::optional<char> key = Tool::key_letter(tool);
    const std::string shortcut = key ? std::string(1, *key) : std::string();
    if (menu_entry(menu_look(look), Tool::icon(tool), Tool::label(tool), shortcut, Tool::available(tool),
                   look.tool == tool)) {
        outcome.tool = tool;
    }
}

MenuBarOutcome menu_bar(const MenuBarLook& look, const platform::FrameInput& input) {
    MenuBarOutcome outcome;
    PageLayout layout = look.page_layout;
    MenuFlags flags = look.flags;
    close_menus_on_escape(input);
    menu("Fichier", [&] { menu_file(look, outcome); });
    menu("Édition", [&] { menu_edit(look, outcome); });
    menu("Affichage", [&] { menu_view(look, layout, flags, outcome); });
    menu("Page", [&] { menu_page(look, outcome); });
    menu("Commenter", [&] { menu_comment(look, outcome); });
    menu("Formulaire", [&] { menu_form(look, flags, outcome); });
    menu("Outils", [&] { menu_tools(look, outcome); });
    menu("Aide", [&] { menu_help(look, outcome); });
    document_name(look.document_name);
    if (layout != look.page_layout) outcome.page_layout = layout;
    if (flags != look.flags) outcome.flags = flags;
    return outcome;
}

void menu_help(const MenuBarLook& look, MenuBarOutcome& outcome) {
    // Both open a dialog, yet their labels carry no "…". À propos is always shown.
    choice_entry(look, outcome, MenuChoice::About, "info", "À propos");
    dialog_entry(look, outcome, MenuChoice::Shortcuts, "list", "Raccourcis");
}

}  // namespace app
