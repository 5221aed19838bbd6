/*
 * Draws the toolbar for one frame and collects what the user did. A short-lived Toolbar object
 * walks the row from left to right: icons are prepared first, then come the fixed commands, the
 * tool groups with the stacking-order button after the first of them, and the colour button.
 * Clicks are not acted on here but recorded in one outcome returned to the caller; the tool colour
 * is the exception, edited in place. Menus are toolkit popups, whose open state the toolkit keeps
 * between frames.
 */
#include "controls/toolbar.h"

#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "controls/bar_menus.h"
#include "controls/colour_picker.h"
#include "controls/icon_buttons.h"
#include "controls/panels.h"
#include "view/style.h"

namespace app {

namespace {

constexpr float kArrowRounding = 5.0f;
constexpr float kButtonSpacing = 2.0f;

// Popup identifiers: opening, testing and drawing a menu must use the same string at the same
// level of the ID stack, or the menu never appears.
constexpr const char* kLayerMenu = "layer-order-menu";
constexpr const char* kFilterMenu = "selection-filter-menu";
constexpr const char* kStampMenu = "stamp-menu";
constexpr const char* kSignatureMenu = "signature-menu";
constexpr const char* kColourPicker = "tool-colour-picker";
constexpr float kSwatchSize = 20.0f;
constexpr float kSwatchRounding = 4.0f;

ImU32 opaque(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

// Lives for a single frame. It holds references to the caller's look, icons and colour, so it must
// not outlive them.
class Toolbar {
public:
    Toolbar(const ToolbarLook& look, Icons& icons, pdf::Rgba& tool_colour)
        : look_(look), icons_(icons), tool_colour_(tool_colour), row_(kToolbarHeight, kButtonSpacing) {}

    ToolbarOutcome draw() {
        prepare_icons();
        fixed_buttons();
        for (std::size_t group = 0; group < TOOLBAR_GROUPS.size(); ++group) {
            row_.separator();
            // The stacking-order button sits between the first and second groups with a separator
            // on either side: one from the loop, one added here.
            if (group == 1) {
                layer_button();
                row_.separator();
            }
            for (const std::optional<Tool>& tool : TOOLBAR_GROUPS[group]) {
                // Group entries are optional, and an empty one takes no place in the row.
                if (tool) tool_button(*tool);
            }
        }
        row_.separator();
        colour_button();
        return outcome_;
    }

private:
    // The bar's icons drawn together, on several threads, the first time they are shown (or in
    // another theme or at another scale), rather than one by one as the buttons come.
    void prepare_icons() {
        // Must list the same icons as fixed_buttons(); one left out here is not part of the joint
        // preparation.
        static constexpr std::string_view kFixedIcons[] = {"print",  "folder-open", "save",          "undo",
                                                           "redo",   "search",      "rotate-ccw-90", "rotate-cw-90"};
        const auto request = [&](std::string_view icon, bool selected) {
            return toolbar_icon_request(icon, look_.dark, look_.pixels_per_point, selected);
        };
        std::vector<IconRequest> wanted;
        for (std::string_view icon : kFixedIcons) wanted.push_back(request(icon, false));
        wanted.push_back(request(layer_move_entry(look_.layer_move).icon, false));
        for (const auto& group : TOOLBAR_GROUPS) {
            for (const std::optional<Tool>& tool : group) {
                if (!tool) continue;
                const std::string_view icon =
                    *tool == Tool::Selection ? selection_filter_icon(look_.selection_filter) : Tool::icon(*tool);
                // The selected flag matches what tool_button() draws: an unavailable tool is drawn
                // unselected even when it is the current one, so its selected variant is not
                // requested.
                wanted.push_back(request(icon, look_.tool == *tool && Tool::available(*tool)));
            }
        }
        icons_.prepare(wanted);
    }

    // Moves to the next place in the row before drawing, so each call adds exactly one button.
    // Returns the icon button's result, which callers take as a click.
    bool button(std::string_view icon, std::string_view hover, bool selected = false, bool enabled = true) {
        row_.next();
        return toolbar_icon_button(icons_, look_.dark, look_.pixels_per_point, icon, hover, selected, enabled);
    }

    // The outcome holds a single command, so a later one in the same frame would replace an
    // earlier one.
    void command_button(std::string_view icon, std::string_view hover, ToolbarCommand command, bool enabled = true) {
        if (button(icon, hover, false, enabled)) outcome_.command = command;
    }

    void fixed_buttons() {
        command_button("print", "Imprimer… (Ctrl+P)", ToolbarCommand::Print);
        command_button("folder-open", "Ouvrir…", ToolbarCommand::Open);
        command_button("save", "Enregistrer", ToolbarCommand::Save);
        row_.separator();
        command_button("undo", "Annuler", ToolbarCommand::Undo, look_.can_undo);
        command_button("redo", "Rétablir", ToolbarCommand::Redo, look_.can_redo);
        row_.separator();
        command_button("search", "Rechercher", ToolbarCommand::Search, look_.search_available);
        row_.separator();
        command_button("rotate-ccw-90", "Pivoter la page de 90° à gauche", ToolbarCommand::RotateLeft);
        command_button("rotate-cw-90", "Pivoter la page de 90° à droite", ToolbarCommand::RotateRight);
    }

    // Repeats the last stacking-order move; its arrow chooses another move, which is applied and
    // remembered.
    void layer_button() {
        const LayerMoveEntry& last = layer_move_entry(look_.layer_move);
        // Governs the repeat button and is handed to the menu, but the arrow ignores it: the menu
        // can be opened with no element selected.
        const bool enabled = look_.element_selected;
        if (button(last.icon, last.label, false, enabled)) outcome_.layer_move = look_.layer_move;
        const bool open = ImGui::IsPopupOpen(kLayerMenu);
        row_.next();
        if (drop_down_arrow("layer-order-arrow", open, look_.dark, "Choisir l'ordre des plans"))
            ImGui::OpenPopup(kLayerMenu);
        // Reads the rectangle of the last item, here the arrow, and sets the position of the next
        // window, here the popup. No other item or window may come between these calls.
        place_menu_below_item();
        if (ImGui::BeginPopup(kLayerMenu)) {
            std::optional<pdf::LayerMove> picked;
            layer_order_menu(icons_, look_.dark, look_.pixels_per_point, look_.layer_move, enabled, picked);
            ImGui::EndPopup();
            // Reported in the same field as the repeat button, so the caller handles both alike.
            if (picked) outcome_.layer_move = *picked;
        }
    }

    // Selection has its own button with a filter menu, an unavailable tool is drawn disabled with
    // its result ignored, and Stamp and Signature add a right-click menu. The others just report a
    // click.
    void tool_button(Tool tool) {
        if (tool == Tool::Selection) {
            selection_button();
            return;
        }
        std::string hover(Tool::label(tool));
        if (!Tool::available(tool)) {
            button(Tool::icon(tool), hover, false, false);
            return;
        }
        if (tool == Tool::Signature) hover += "\nClic droit : nouvelle signature";
        const bool clicked = button(Tool::icon(tool), hover, look_.tool == tool);
        if (tool == Tool::Stamp || tool == Tool::Signature) {
            const char* menu = tool == Tool::Stamp ? kStampMenu : kSignatureMenu;
            // While the menu is open the toolkit keeps the pointer from the button; a left click on
            // it closes the menu and still chooses the tool.
            const bool chosen_over_menu = ImGui::IsPopupOpen(menu) && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                                          ImGui::IsMouseHoveringRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            // With the menu open, clicked stays false, so the second test compares the pointer
            // with the button's rectangle. It needs the button to be still the last item, hence
            // its place before the popup is drawn.
            if (clicked || chosen_over_menu) outcome_.tool = tool;
            // Also refers to the last item, so it has to come before the menu's own entries are
            // submitted.
            ImGui::OpenPopupOnItemClick(menu, ImGuiPopupFlags_MouseButtonRight);
            if (ImGui::BeginPopup(menu)) {
                if (tool == Tool::Stamp) {
                    // The menu entry reports a command and leaves the tool unchanged; choosing the
                    // tool is left to the button itself.
                    if (stamp_button_menu(look_.stamp_dialog_available)) outcome_.command = ToolbarCommand::NewStamp;
                } else if (signature_button_menu(look_.signature_dialog_available)) {
                    outcome_.command = ToolbarCommand::NewSignature;
                }
                ImGui::EndPopup();
            }
            return;
        }
        if (clicked) outcome_.tool = tool;
    }

    // The icon and the hover text follow the current filter. The button chooses the tool while the
    // arrow's menu reports a filter alone, so picking a filter does not by itself report the
    // Selection tool.
    void selection_button() {
        const SelectionFilter filter = look_.selection_filter;
        const std::string hover = "Sélection : " + std::string(selection_filter_label(filter));
        if (button(selection_filter_icon(filter), hover, look_.tool == Tool::Selection))
            outcome_.tool = Tool::Selection;
        const bool open = ImGui::IsPopupOpen(kFilterMenu);
        row_.next();
        if (drop_down_arrow("selection-filter-arrow", open, look_.dark, "Choisir ce qui est sélectionné"))
            ImGui::OpenPopup(kFilterMenu);
        place_menu_below_item();
        std::optional<SelectionFilter> picked;
        if (ImGui::BeginPopup(kFilterMenu)) {
            selection_filter_menu(icons_, look_.dark, look_.pixels_per_point, filter, picked);
            ImGui::EndPopup();
        }
        if (picked) outcome_.filter = *picked;
    }

    // A swatch of the tool colour on a toolbar-sized button; a click opens the toolkit's colour
    // picker with opacity below it.
    void colour_button() {
        row_.next();
        pdf::Rgba& colour = tool_colour_;
        // The invisible button supplies the click area and the layout space; everything visible is
        // then painted over its rectangle.
        const bool clicked = ImGui::InvisibleButton("tool-colour", ImVec2(kToolbarHeight, kToolbarHeight));
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The highlight stays while the picker is open, even once the pointer has moved into it.
        if (ImGui::IsItemHovered() || ImGui::IsPopupOpen(kColourPicker))
            draw->AddRectFilled(min, max, look_.dark ? opaque(49, 52, 59) : opaque(238, 242, 247), kArrowRounding);
        // Centres the swatch in the square button: a height of 36, for example, would leave 8
        // points on each side.
        const float inset = (kToolbarHeight - kSwatchSize) / 2;
        const ImVec2 swatch_min(min.x + inset, min.y + inset);
        const ImVec2 swatch_max(max.x - inset, max.y - inset);
        // The checkerboard shows through a transparent colour.
        ImGui::RenderColorRectWithAlphaCheckerboard(draw, swatch_min, swatch_max,
                                                    IM_COL32(colour.r, colour.g, colour.b, colour.a), kSwatchSize / 4,
                                                    ImVec2(0, 0), kSwatchRounding);
        draw->AddRect(swatch_min, swatch_max, ImGui::GetColorU32(ImGuiCol_Border), kSwatchRounding);
        hover_text("Couleur de l'outil actif");
        if (clicked) ImGui::OpenPopup(kColourPicker);
        place_menu_below_item();
        if (ImGui::BeginPopup(kColourPicker)) {
            // Edits the caller's colour directly through the reference, so a change does not show
            // in the outcome.
            colour_picker(colour, true);
            ImGui::EndPopup();
        }
    }

    // Below the last item; in the right half of the window the menu ends at the item's right edge
    // so that it stays on the screen.
    static void place_menu_below_item() {
        // Must be called right after the item concerned, before another one replaces it as the
        // last item.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        // In a window 1000 wide, an item spanning 600 to 620 is past the middle, so the menu's top
        // right corner goes to x = 620. An item starting at 300 gets the menu's left edge at 300.
        if (min.x > ImGui::GetIO().DisplaySize.x / 2) {
            // The pivot (1, 0) makes the given point the menu's top right corner, so its width
            // need not be known.
            ImGui::SetNextWindowPos(ImVec2(max.x, max.y), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
        } else {
            ImGui::SetNextWindowPos(ImVec2(min.x, max.y));
        }
    }

    const ToolbarLook& look_;
    Icons& icons_;
    pdf::Rgba& tool_colour_;
    RowLayout row_;
    // Every field starts empty and is filled only by an action in this frame, so an idle toolbar
    // returns an empty outcome.
    ToolbarOutcome outcome_;
};

}  // namespace

// The temporary lasts until the end of the statement and the outcome is returned by value, so
// nothing refers to it afterwards.
ToolbarOutcome toolbar(const ToolbarLook& look, Icons& icons, pdf::Rgba& tool_colour) {
    return Toolbar(look, icons, tool_colour).draw();
}

}  // namespace app
