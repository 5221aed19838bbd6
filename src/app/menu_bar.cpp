// The menu bar: the eight menus in order, the document name at the right end, and the Aide menu.
#include "app/menus.h"

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/app_state.h"
#include "controls/icon_buttons.h"
#include "view/input_queries.h"
#include "app/dialog_dispatcher.h"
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

// Échap closes an open menu of the bar (and its submenus), as a click beside it does. Other
// popups (a page's menu, a dialog's) handle their own Échap.
void close_menus_on_escape(const platform::FrameInput& input) {
    ImGuiContext& context = *GImGui;
    if (context.OpenPopupStack.Size == 0 || !input_escape_pressed(input)) return;
    if (context.OpenPopupStack[0].SourceWindow != ImGui::GetCurrentWindow()) return;
    ImGui::ClosePopupToLevel(0, true);
}

}  // namespace

MenuLook menu_look(AppState& state, const Frame& frame) {
    return MenuLook{state.icons, state.config.dark_theme, frame.input.pixels_per_point};
}

bool tool_entry(const MenuLook& look, const AppState& state, Tool tool) {
    const std::optional<char> key = Tool::key_letter(tool);
    const std::string shortcut = key ? std::string(1, *key) : std::string();
    return menu_entry(look, Tool::icon(tool), Tool::label(tool), shortcut, Tool::available(tool), state.tools.tool == tool);
}

void menu_bar(AppState& state, Frame& frame) {
    close_menus_on_escape(frame.input);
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
    if (ImGui::BeginMenu("Commenter")) {
        menu_comment(state, frame);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Formulaire")) {
        menu_form(state, frame);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Outils")) {
        menu_tools(state, frame);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Aide")) {
        menu_help(state.dialog, state.config.dark_theme, state.icons, frame.input.pixels_per_point);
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
