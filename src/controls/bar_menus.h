#pragma once
// The small menus the bars open (recent files, a tab's context menu, the toolbar's drop-downs and
// right-click menus) and the status message label. Each draws inside a menu or popup the caller
// has begun and reports the choice through its result slot; the toolkit closes the menu (and the
// menus it was opened from) on a choice.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "controls/icons.h"
#include "objects/layers.h"
#include "pdf/colour.h"
#include "view/selection_filter.h"

namespace app {

// The label of a selection filter: "Texte et annotations", "Objets graphiques", "Images", "Tout".
std::string_view selection_filter_label(SelectionFilter filter);
// Its icon: select-text, select-graphics, select-images, select-all.
std::string_view selection_filter_icon(SelectionFilter filter);

// A stacking-order move with its icon, label and the shortcut text its menu entries show.
struct LayerMoveEntry {
    pdf::LayerMove move;
    std::string_view icon;
    std::string_view label;
    std::string_view shortcut;
};
// To front, forward, backward, back.
const LayerMoveEntry& layer_move_entry(pdf::LayerMove move);
extern const LayerMoveEntry kLayerMoves[4];

// What the recent-files submenu shows for a path: its file name, the whole path when it has none.
std::filesystem::path recent_label(const std::filesystem::path& path);

// Body of the "Ouvrir récent" submenu: one entry per path, labelled with its file name, the whole
// path as hover text; with an empty list one disabled "Aucun fichier récent".
void recent_files_menu(const std::vector<std::filesystem::path>& recent,
                       std::optional<std::filesystem::path>& chosen);

// Context menu of tab `tab`: "Ouvrir dans une nouvelle fenêtre" (only with two tabs or more) and
// "Fermer l'onglet".
void tab_context_menu(std::size_t tab_count, std::size_t tab, std::optional<std::size_t>& detach_request,
                      std::optional<std::size_t>& close_request);

// The four stacking-order moves, `last` highlighted, all disabled unless `enabled`.
void layer_order_menu(Icons& icons, bool dark, float pixels_per_point, pdf::LayerMove last, bool enabled,
                      std::optional<pdf::LayerMove>& result);

// The four selection filters, `current` highlighted.
void selection_filter_menu(Icons& icons, bool dark, float pixels_per_point, SelectionFilter current,
                           std::optional<SelectionFilter>& result);

// "Nouveau tampon…" (the stamp dialog), enabled when that dialog can be shown; true when chosen.
bool stamp_button_menu(bool enabled);
// "Nouvelle signature…" (an empty "Créer une signature" dialog), likewise.
bool signature_button_menu(bool enabled);

// The status message in `colour` (nothing for an empty message).
void status_message_label(std::string_view message, pdf::Rgba colour);

}  // namespace app
