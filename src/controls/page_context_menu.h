#pragma once
// The menu that opens on a secondary click on a page. Its content is a plain model, the 25 entries
// in menu order with the group each belongs to, and the groups shown follow from what is selected
// and where; drawing only places the rows the model gives. The menu changes nothing itself: a
// chosen entry leaves its command and the page in `chosen`, which the page view runs after the
// pages were drawn.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "controls/icons.h"
#include "view/command_id.h"
#include "view/canvas_pointer.h"

namespace app {

// The groups, top to bottom.
enum class ContextGroup : std::uint8_t {
    TextSelection,  // A: text selected with the Texte tool on this page
    Elements,       // B: what copy and cut would take lies on this page
    Clipboard,      // C: page elements were copied
    Image,          // D: the image selected on this page, still current
    TextBlock,      // E: the text block selected on this page
    Order,          // F: D, E, or page objects selected on this page, still current
    Annotation,     // G: the annotation selected on this page
    View,           // H: always
    Page,           // I: always, last, no separator after it
};

struct ContextEntry {
    ContextGroup group;
    std::string_view label;
    std::string_view icon;
    CommandId command;
};

// Every entry of the menu, in order.
inline constexpr std::array<ContextEntry, 25> kPageContextEntries = {{
    {ContextGroup::TextSelection, "Copier le texte sélectionné", "copy", "copy_selection"},
    {ContextGroup::TextSelection, "Copier tout le texte de la page", "page", "copy_page_text"},
    {ContextGroup::Elements, "Copier", "copy", "copy_objects"},
    {ContextGroup::Elements, "Couper", "cut", "cut_objects"},
    {ContextGroup::Clipboard, "Coller", "paste", "paste_objects"},
    {ContextGroup::Clipboard, "Coller en place", "paste", "paste_objects_in_place"},
    {ContextGroup::Image, "Copier l'image", "copy", "copy_image"},
    {ContextGroup::Image, "Extraire l'image…", "download", "extract_image"},
    {ContextGroup::Image, "Supprimer l'image", "trash", "delete_selection"},
    {ContextGroup::TextBlock, "Copier le texte du bloc", "copy", "copy_block"},
    {ContextGroup::TextBlock, "Supprimer le bloc de texte", "trash", "delete_selection"},
    {ContextGroup::Order, "Mettre au premier plan", "layers", "layer_front"},
    {ContextGroup::Order, "Avancer d'un plan", "layers", "layer_forward"},
    {ContextGroup::Order, "Reculer d'un plan", "layers", "layer_backward"},
    {ContextGroup::Order, "Mettre à l'arrière-plan", "layers", "layer_back"},
    {ContextGroup::Annotation, "Copier le texte de l'annotation", "copy", "copy_annotation"},
    {ContextGroup::Annotation, "Supprimer l'annotation", "trash", "delete_selection"},
    {ContextGroup::View, "Pleine largeur", "fit-width", "fit_width"},
    {ContextGroup::View, "Page entière", "fit-page", "fit_page"},
    {ContextGroup::View, "Zoom 100 %", "zoom-in", "zoom_100"},
    {ContextGroup::Page, "Extraire cette page…", "download", "extract_page"},
    {ContextGroup::Page, "Copier le texte de la page", "page", "copy_page_text"},
    {ContextGroup::Page, "Ajouter un signet ici…", "bookmark", "add_bookmark"},
    {ContextGroup::Page, "Faire pivoter à droite", "rotate-cw", "rotate_cw"},
    {ContextGroup::Page, "Faire pivoter à gauche", "rotate-ccw", "rotate_ccw"},
}};

// What the group conditions read of the state, for one right-clicked page.
struct ContextFacts {
    bool text_selection = false;  // the text selection lies on this page
    bool elements = false;        // copy and cut would take at least one element of this page
    bool clipboard = false;       // the element clipboard holds something
    bool image = false;           // an image selected on this page at the current generation
    bool text_block = false;      // a text block selected on this page
    bool objects = false;         // page objects selected on this page at the current generation
    bool annotation = false;      // the selected annotation is on this page
};


bool group_shown(ContextGroup group, const ContextFacts& facts);

// One row to draw: an entry, and whether a separator follows it (the last row of each group but
// the page group).
struct ContextRow {
    const ContextEntry* entry = nullptr;
    bool separator_after = false;
};

// The rows for these facts: the entries of the groups shown whose command `known` accepts.
std::vector<ContextRow> context_rows(const ContextFacts& facts, bool (*known)(CommandId));

// Draws the rows of `facts` (entries whose command `known` runs) inside the open popup for `page`;
// a choice closes the menu.
void page_context_menu(std::uint64_t page, const ContextFacts& facts, bool (*known)(CommandId), Icons& icons, bool dark,
                       float pixels_per_point, std::optional<ContextChoice>& chosen);

}  // namespace app
