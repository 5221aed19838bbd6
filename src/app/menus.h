#pragma once
// The menu bar of the top bar and the bodies of its menus. A body is drawn every frame while its
// menu is open, keeps nothing of its own, and runs an entry's operation in the frame the entry is
// activated; the toolkit then closes the menu. Entries whose operation does not exist yet are
// shown disabled.

#include <optional>
#include <string_view>

#include "controls/icons.h"
#include "controls/menu_entry.h"
#include "view/tools.h"

namespace app {

class AppState;
struct Dialog;
struct Frame;

// The eight menus Fichier, Édition, Affichage, Page, Commenter, Formulaire, Outils and Aide, then
// the active document's name (" *" when modified) at the right end. Inside the toolkit's menu-bar
// row (ImGui::BeginMenuBar).
void menu_bar(AppState& state, Frame& frame);

void menu_file(AppState& state, Frame& frame);
void menu_edit(AppState& state, Frame& frame);
void menu_view(AppState& state, Frame& frame);
void menu_page(AppState& state, Frame& frame);
void menu_comment(AppState& state, Frame& frame);
void menu_form(AppState& state, Frame& frame);
void menu_tools(AppState& state, Frame& frame);
// "À propos" and "Raccourcis": each replaces the open dialog with its own.
void menu_help(std::optional<Dialog>& dialog, bool dark, Icons& icons, float pixels_per_point);

MenuLook menu_look(AppState& state, const Frame& frame);

// The entry of a tool: its icon, label and key letter, disabled when the tool is not available,
// highlighted while it is the active one. True when activated.
bool tool_entry(const MenuLook& look, const AppState& state, Tool tool);

}  // namespace app
