/*
 * Draws the contents of several menus and the coloured status message. Clicks on recent files,
 * tabs, layer moves and filters are only reported, through an optional that keeps its value when
 * nothing is clicked, so the caller decides when to act. The stamp and signature entries act on
 * AppState directly. Labels and icons of filters and layer moves come from constant tables, which
 * the lookup functions share with the menus.
 */
#include "dialogs/bar_menus.h"

#include <imgui.h>

#include "app/app_state.h"
#include "controls/icon_buttons.h"
#include "view/style.h"
#include "app/dialog_dispatcher.h"
#include "platform/utf8.h"

namespace app {

namespace {

struct FilterEntry {
    std::string_view label;
    std::string_view icon;
};

// Indexed by the numeric value of SelectionFilter, so the rows must stay in the order of the
// enumerators.
constexpr FilterEntry kFilters[] = {
    {"Texte et annotations", "select-text"},
    {"Objets graphiques", "select-graphics"},
    {"Images", "select-images"},
    {"Tout", "select-all"},
};

// The display order, kept apart from the table so that the menu can be reordered without
// disturbing the lookup by value.
constexpr SelectionFilter kFilterOrder[] = {SelectionFilter::TextAndAnnotations, SelectionFilter::GraphicObjects,
                                            SelectionFilter::Images, SelectionFilter::All};

const FilterEntry& filter_entry(SelectionFilter filter) { return kFilters[static_cast<std::size_t>(filter)]; }

}  // namespace

// layer_move_entry indexes these rows by enum value, while layer_order_menu walks them from top to
// bottom. Moving a row therefore changes the menu and breaks the lookup unless the enumerators
// move too.
const LayerMoveEntry kLayerMoves[4] = {
    {pdf::LayerMove::Front, "layer-front", "Mettre au premier plan", "Ctrl+Maj+Haut"},
    {pdf::LayerMove::Forward, "layer-forward", "Avancer d'un plan", "Ctrl+Haut"},
    {pdf::LayerMove::Backward, "layer-backward", "Reculer d'un plan", "Ctrl+Bas"},
    {pdf::LayerMove::Back, "layer-back", "Mettre à l'arrière-plan", "Ctrl+Maj+Bas"},
};

const LayerMoveEntry& layer_move_entry(pdf::LayerMove move) { return kLayerMoves[static_cast<std::size_t>(move)]; }

std::string_view selection_filter_label(SelectionFilter filter) { return filter_entry(filter).label; }

std::string_view selection_filter_icon(SelectionFilter filter) { return filter_entry(filter).icon; }

// "/docs/a.pdf" gives "a.pdf"; a path that ends in a separator has no file name and is shown
// whole, so the label is not blank.
std::filesystem::path recent_label(const std::filesystem::path& path) {
    return path.has_filename() ? path.filename() : path;
}

void recent_files_menu(const std::vector<std::filesystem::path>& recent,
                       std::optional<std::filesystem::path>& chosen) {
    if (recent.empty()) {
        // Disabled, so it cannot be clicked and `chosen` keeps its value.
        ImGui::MenuItem("Aucun fichier récent", nullptr, false, false);
        return;
    }
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // Two files of the same name in different folders are two entries.
        ImGui::PushID(static_cast<int>(i));
        const std::string name = platform::to_utf8_lossy(recent_label(recent[i]).native());
        const bool clicked = ImGui::MenuItem(name.c_str());
        // The entry shows only the file name; the full path tells apart two files that share it.
        hover_text(platform::to_utf8_lossy(recent[i].native()).c_str());
        ImGui::PopID();
        if (clicked) {
            chosen = recent[i];
        }
    }
}

void tab_context_menu(const AppState& state, std::size_t tab, std::optional<std::size_t>& detach_request,
                      std::optional<std::size_t>& close_request) {
    // With a single tab the entry is greyed, and the hover text gives the reason.
    const bool can_detach = state.tabs.size() >= 2;
    if (ImGui::MenuItem("Ouvrir dans une nouvelle fenêtre", nullptr, false, can_detach)) {
        detach_request = tab;
    }
    if (!can_detach) hover_text("Il faut au moins deux onglets.", true);
    if (ImGui::MenuItem("Fermer l'onglet")) {
        close_request = tab;
    }
}

void layer_order_menu(Icons& icons, bool dark, float pixels_per_point, pdf::LayerMove last, bool enabled,
                      std::optional<pdf::LayerMove>& result) {
    // Entries up to EndDisabled are greyed and ignore clicks when `enabled` is false, but the last
    // move used is still marked.
    ImGui::BeginDisabled(!enabled);
    for (const LayerMoveEntry& entry : kLayerMoves) {
        if (menu_item_button(icons, dark, pixels_per_point, entry.icon, entry.label, entry.shortcut,
                             entry.move == last)) {
            result = entry.move;
        }
    }
    ImGui::EndDisabled();
}

void selection_filter_menu(Icons& icons, bool dark, float pixels_per_point, SelectionFilter current,
                           std::optional<SelectionFilter>& result) {
    for (SelectionFilter filter : kFilterOrder) {
        const FilterEntry& entry = filter_entry(filter);
        if (menu_item_button(icons, dark, pixels_per_point, entry.icon, entry.label, "", filter == current)) {
            result = filter;
        }
    }
}

void stamp_button_menu(AppState& state) {
    // Greyed when has_dialog_body is false for this kind, so no click gets through.
    if (ImGui::MenuItem("Nouveau tampon…", nullptr, false, has_dialog_body<Dialog::Stamp>())) {
        state.open_stamp_dialog();
    }
}

void signature_button_menu(AppState& state) {
    if (ImGui::MenuItem("Nouvelle signature…", nullptr, false, has_dialog_body<Dialog::Signature>())) {
        state.open_dialog(Dialog(Dialog::Signature{}));
    }
}

void status_message_label(std::string_view message, pdf::Rgba colour) {
    if (message.empty()) return;
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(colour.r, colour.g, colour.b, colour.a));
    // The end is passed explicitly because a string_view need not be null-terminated; a % in the
    // message is printed as it is.
    ImGui::TextUnformatted(message.data(), message.data() + message.size());
    ImGui::PopStyleColor();
}

}  // namespace app
