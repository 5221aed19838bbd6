#pragma once
// The menu bar of the top bar and the bodies of its menus. A body is drawn every frame while its
// menu is open, keeps nothing of its own, and reports the entry activated in that frame; the
// toolkit then closes the menu and the caller runs the entry's operation. Entries that open a
// dialog the window cannot show yet are drawn disabled.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/icons.h"
#include "controls/menu_entry.h"
#include "objects/layers.h"
#include "platform/input.h"
#include "view/tools.h"
#include "view/view_modes.h"

namespace app {

// The command entries of the menus, each run by the caller as the entry is named.
enum class MenuChoice {
    // Fichier
    NewDocument, Open, CloseTab, Print, Save, SaveAs, DocumentProperties, ExportPng, ExportText,
    ExportHtml, ImagesToPdf, ExtractPages, MergePdfs, Quit,
    // Édition
    Undo, Redo, CopySelectedText, CopyPageText, DeleteSelection, Preferences,
    // Affichage
    ZoomIn, ZoomOut, FitWidth, FitPage, Zoom100, FirstPage, PreviousPage, NextPage, LastPage, Search,
    // Page
    RotateRight, RotateLeft, Crop, InsertBlankPage, DuplicatePage, MovePageUp, MovePageDown, DeletePage,
    InsertPdf, SplitPages, InsertImage, AddBookmark,
    // Commenter and Formulaire
    NewStamp, NewField, FlattenForms,
    // Outils
    ApplyRedactions, DiscardRedactions, NewSignature, ForgetSignature, Compress, Ocr, ExtractImages,
    FlattenAll,
    // Aide
    About, Shortcuts,
};

// The check boxes of the menus that show a flag of the window as it is.
struct MenuFlags {
    bool dark_theme = false;
    bool field_outlines = false;  // Affichage and Formulaire both show it
    bool tab_bar_shown = true;
    bool left_panel = true;
    bool right_panel = true;
    bool fullscreen = false;
    bool operator==(const MenuFlags&) const = default;
};

// What the menus show of the window and its active document.
struct MenuBarLook {
    Icons& icons;
    float pixels_per_point = 1.0f;
    std::string document_name;  // " *" appended when it has unsaved changes
    const std::vector<std::filesystem::path>& recent;
    Tool tool{};
    bool can_undo = false;
    bool can_redo = false;
    bool text_selected = false;
    // Asked only while a menu with "Supprimer la sélection" is open: the answer reads the page's
    // annotations, which the closed menus of every frame need not pay for. Null: nothing to delete.
    std::function<bool()> can_delete_selection;
    bool element_selected = false;  // the stacking-order moves apply to it
    bool redaction_zones = false;   // zones drawn with Caviarder wait to be applied
    bool saved_signature = false;
    bool side_panels = true;        // the panels (and the search field in the right one) are drawn
    PageLayout page_layout{};
    MenuFlags flags{};
    // Whether the window can show the dialog an entry opens (every one when null); entries whose
    // dialog it cannot show are disabled.
    bool (*dialog_shown)(MenuChoice) = nullptr;
};

// What the user did in one frame of the menus; at most one choice, the rest as it was.
struct MenuBarOutcome {
    std::optional<MenuChoice> choice;
    std::optional<Tool> tool;                       // a tool's entry
    std::optional<pdf::LayerMove> layer_move;       // a stacking-order entry of Édition
    std::optional<std::filesystem::path> recent;    // a file of "Ouvrir récent"
    std::optional<PageLayout> page_layout;          // Affichage's layout entries changed it
    std::optional<MenuFlags> flags;                 // a check box changed them
};

// The eight menus Fichier, Édition, Affichage, Page, Commenter, Formulaire, Outils and Aide, then
// the active document's name at the right end. Inside the toolkit's menu-bar row
// (ImGui::BeginMenuBar). Échap in `input` closes an open menu of the bar.
MenuBarOutcome menu_bar(const MenuBarLook& look, const platform::FrameInput& input);

// The bodies, each reporting into `outcome`; check boxes edit `flags`, the layout entries `layout`.
void menu_file(const MenuBarLook& look, MenuBarOutcome& outcome);
void menu_edit(const MenuBarLook& look, MenuBarOutcome& outcome);
void menu_view(const MenuBarLook& look, PageLayout& layout, MenuFlags& flags, MenuBarOutcome& outcome);
void menu_page(const MenuBarLook& look, MenuBarOutcome& outcome);
void menu_comment(const MenuBarLook& look, MenuBarOutcome& outcome);
void menu_form(const MenuBarLook& look, MenuFlags& flags, MenuBarOutcome& outcome);
void menu_tools(const MenuBarLook& look, MenuBarOutcome& outcome);
// "À propos" and "Raccourcis".
void menu_help(const MenuBarLook& look, MenuBarOutcome& outcome);

// What every entry of the menus is drawn with.
MenuLook menu_look(const MenuBarLook& look);

// The entry of a command: true when activated, which records `choice`.
bool choice_entry(const MenuBarLook& look, MenuBarOutcome& outcome, MenuChoice choice, std::string_view icon,
                  std::string_view label, std::string_view shortcut = {}, bool enabled = true);
// The same for an entry that opens a dialog: disabled while the window cannot show it.
bool dialog_entry(const MenuBarLook& look, MenuBarOutcome& outcome, MenuChoice choice, std::string_view icon,
                  std::string_view label, std::string_view shortcut = {});

// The entry of a tool: its icon, label and key letter, disabled when the tool is not available,
// highlighted while it is the active one. Activated, it records the tool.
void tool_entry(const MenuBarLook& look, MenuBarOutcome& outcome, Tool tool);

}  // namespace app
