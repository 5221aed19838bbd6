// The page's context menu. Its groups, top to bottom, each closed by a separator: the text
// selected on this page, the selected annotation (when this is its page), the view, then the page.
//
// Entries whose commands do not exist yet are left out until they do: copying, cutting and
// pasting page elements, the image and text-block entries, the stacking order, deleting the
// selection, and a bookmark on the page. Each entry is shown only while
// AppState::run_context_command knows its command.
#include "controls/page_context_menu.h"

#include <imgui.h>

#include <array>
#include <string_view>

#include "app/app_state.h"
#include "controls/icon_buttons.h"

namespace app {

namespace {

enum class Group { TextSelection, Annotation, View, Page };

struct Entry {
    Group group;
    std::string_view label;
    std::string_view icon;
    CommandId command;
};

constexpr std::array<Entry, 10> kEntries = {{
    {Group::TextSelection, "Copier le texte sélectionné", "copy", "copy_selection"},
    {Group::TextSelection, "Copier tout le texte de la page", "page", "copy_page_text"},
    {Group::Annotation, "Copier le texte de l'annotation", "copy", "copy_annotation"},
    {Group::View, "Pleine largeur", "fit-width", "fit_width"},
    {Group::View, "Page entière", "fit-page", "fit_page"},
    {Group::View, "Zoom 100 %", "zoom-in", "zoom_100"},
    {Group::Page, "Extraire cette page…", "download", "extract_page"},
    {Group::Page, "Copier le texte de la page", "page", "copy_page_text"},
    {Group::Page, "Faire pivoter à droite", "rotate-cw", "rotate_cw"},
    {Group::Page, "Faire pivoter à gauche", "rotate-ccw", "rotate_ccw"},
}};

bool group_shown(Group group, std::uint64_t page, const AppState& state) {
    switch (group) {
        case Group::TextSelection: return state.view.text_selection && state.view.text_selection->page == page;
        case Group::Annotation: return state.view.selected_annotation && state.view.selected_annotation->page == page;
        case Group::View:
        case Group::Page: return true;
    }
    return false;
}

}  // namespace

void page_context_menu(std::uint64_t page, AppState& state, float pixels_per_point,
                       std::optional<ContextChoice>& chosen) {
    std::optional<Group> open_group;
    for (const Entry& entry : kEntries) {
        if (!AppState::knows_context_command(entry.command) || !group_shown(entry.group, page, state)) continue;
        if (open_group && *open_group != entry.group) ImGui::Separator();
        open_group = entry.group;
        // The selectable closes the menu when chosen; the other entries are still drawn.
        if (menu_item_button(state.icons, state.dark_theme, pixels_per_point, entry.icon, entry.label, "")) {
            chosen = ContextChoice{page, entry.command};
        }
    }
}

}  // namespace app
