#include "app/toolbar.h"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "controls/colour_picker.h"
#include "app/app_state.h"
#include "controls/icon_buttons.h"
#include "controls/panels.h"
#include "view/style.h"
#include "controls/bar_menus.h"
#include "app/dialog_dispatcher.h"
#include "platform/input.h"

namespace app {

namespace {

constexpr float kArrowRounding = 5.0f;
constexpr float kButtonSpacing = 2.0f;

constexpr const char* kLayerMenu = "layer-order-menu";
constexpr const char* kFilterMenu = "selection-filter-menu";
constexpr const char* kStampMenu = "stamp-menu";
constexpr const char* kSignatureMenu = "signature-menu";
constexpr const char* kColourPicker = "tool-colour-picker";
constexpr float kSwatchSize = 20.0f;
constexpr float kSwatchRounding = 4.0f;

ImU32 opaque(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

class Toolbar {
public:
    Toolbar(AppState& state, Frame& frame)
        : state_(state), pixels_per_point_(frame.input.pixels_per_point), row_(kToolbarHeight, kButtonSpacing) {}

    void draw() {
        prepare_icons();
        fixed_buttons();
        for (std::size_t group = 0; group < TOOLBAR_GROUPS.size(); ++group) {
            row_.separator();
            if (group == 1) {
                layer_button();
                row_.separator();
            }
            for (const std::optional<Tool>& tool : TOOLBAR_GROUPS[group]) {
                if (tool) tool_button(*tool);
            }
        }
        row_.separator();
        colour_button();
    }

private:
    // The bar's icons drawn together, on several threads, the first time they are shown (or in
    // another theme or at another scale), rather than one by one as the buttons come.
    void prepare_icons() {
        static constexpr std::string_view kFixedIcons[] = {"print",  "folder-open", "save",          "undo",
                                                           "redo",   "search",      "rotate-ccw-90", "rotate-cw-90"};
        const auto request = [&](std::string_view icon, bool selected) {
            return toolbar_icon_request(icon, state_.config.dark_theme, pixels_per_point_, selected);
        };
        std::vector<IconRequest> wanted;
        for (std::string_view icon : kFixedIcons) wanted.push_back(request(icon, false));
        wanted.push_back(request(layer_move_entry(state_.editing.layer_move).icon, false));
        for (const auto& group : TOOLBAR_GROUPS) {
            for (const std::optional<Tool>& tool : group) {
                if (!tool) continue;
                const std::string_view icon =
                    *tool == Tool::Selection ? selection_filter_icon(state_.tools.selection_filter) : Tool::icon(*tool);
                wanted.push_back(request(icon, state_.tools.tool == *tool && Tool::available(*tool)));
            }
        }
        state_.icons.prepare(wanted);
    }

    bool button(std::string_view icon, std::string_view hover, bool selected = false, bool enabled = true) {
        row_.next();
        return toolbar_icon_button(state_.icons, state_.config.dark_theme, pixels_per_point_, icon, hover, selected,
                                   enabled);
    }

    void fixed_buttons() {
        if (button("print", "Imprimer… (Ctrl+P)")) state_.cmd_print();
        if (button("folder-open", "Ouvrir…")) state_.cmd_open();
        if (button("save", "Enregistrer")) state_.cmd_save();
        row_.separator();
        if (button("undo", "Annuler", false, !state_.doc.undo_stack().empty())) state_.cmd_undo();
        if (button("redo", "Rétablir", false, !state_.doc.redo_stack().empty())) state_.cmd_redo();
        row_.separator();
        if (button("search", "Rechercher", false, kSidePanelsDrawn)) state_.search.request = true;
        row_.separator();
        if (button("rotate-ccw-90", "Pivoter la page de 90° à gauche")) state_.rotate_page(-90);
        if (button("rotate-cw-90", "Pivoter la page de 90° à droite")) state_.rotate_page(+90);
    }

    // Repeats the last stacking-order move; its arrow chooses another move, which is applied and
    // remembered.
    void layer_button() {
        const LayerMoveEntry& last = layer_move_entry(state_.editing.layer_move);
        const bool enabled = state_.has_element_selection();
        if (button(last.icon, last.label, false, enabled)) state_.change_layer(state_.editing.layer_move);
        const bool open = ImGui::IsPopupOpen(kLayerMenu);
        row_.next();
        if (drop_down_arrow("layer-order-arrow", open, state_.config.dark_theme, "Choisir l'ordre des plans"))
            ImGui::OpenPopup(kLayerMenu);
        place_menu_below_item();
        if (ImGui::BeginPopup(kLayerMenu)) {
            std::optional<pdf::LayerMove> picked;
            layer_order_menu(state_.icons, state_.config.dark_theme, pixels_per_point_, state_.editing.layer_move, enabled, picked);
            ImGui::EndPopup();
            if (picked) {
                state_.editing.layer_move = *picked;
                state_.change_layer(*picked);
            }
        }
    }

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
        const bool clicked = button(Tool::icon(tool), hover, state_.tools.tool == tool);
        if (tool == Tool::Stamp || tool == Tool::Signature) {
            const char* menu = tool == Tool::Stamp ? kStampMenu : kSignatureMenu;
            // While the menu is open the toolkit keeps the pointer from the button; a left click on
            // it closes the menu and still chooses the tool.
            const bool chosen_over_menu = ImGui::IsPopupOpen(menu) && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                                          ImGui::IsMouseHoveringRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            if (clicked || chosen_over_menu) state_.set_tool(tool);
            ImGui::OpenPopupOnItemClick(menu, ImGuiPopupFlags_MouseButtonRight);
            if (ImGui::BeginPopup(menu)) {
                if (tool == Tool::Stamp) {
                    if (stamp_button_menu(has_dialog_body<Dialog::Stamp>())) state_.open_stamp_dialog();
                } else if (signature_button_menu(has_dialog_body<Dialog::Signature>())) {
                    state_.open_dialog(Dialog(Dialog::Signature{}));
                }
                ImGui::EndPopup();
            }
            return;
        }
        if (clicked) state_.set_tool(tool);
    }

    void selection_button() {
        const SelectionFilter filter = state_.tools.selection_filter;
        const std::string hover = "Sélection : " + std::string(selection_filter_label(filter));
        if (button(selection_filter_icon(filter), hover, state_.tools.tool == Tool::Selection))
            state_.set_tool(Tool::Selection);
        const bool open = ImGui::IsPopupOpen(kFilterMenu);
        row_.next();
        if (drop_down_arrow("selection-filter-arrow", open, state_.config.dark_theme,
                            "Choisir ce qui est sélectionné"))
            ImGui::OpenPopup(kFilterMenu);
        place_menu_below_item();
        std::optional<SelectionFilter> picked;
        if (ImGui::BeginPopup(kFilterMenu)) {
            selection_filter_menu(state_.icons, state_.config.dark_theme, pixels_per_point_, filter, picked);
            ImGui::EndPopup();
        }
        if (picked) choose_filter(*picked);
    }

    void choose_filter(SelectionFilter picked) {
        if (picked != state_.tools.selection_filter) {
            state_.view.selected_annotation.reset();
            state_.work.selected_image.reset();
            state_.work.selected_text_block.reset();
            state_.work.object_selection.reset();
        }
        state_.tools.selection_filter = picked;
        state_.set_tool(Tool::Selection);
        state_.set_status_string("Sélection : " + std::string(selection_filter_label(picked)) + ".");
    }

    // A swatch of the tool colour on a toolbar-sized button; a click opens the toolkit's colour
    // picker with opacity below it.
    void colour_button() {
        row_.next();
        pdf::Rgba& colour = state_.tools.tool_colour;
        const bool clicked = ImGui::InvisibleButton("tool-colour", ImVec2(kToolbarHeight, kToolbarHeight));
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (ImGui::IsItemHovered() || ImGui::IsPopupOpen(kColourPicker))
            draw->AddRectFilled(min, max, state_.config.dark_theme ? opaque(49, 52, 59) : opaque(238, 242, 247),
                                kArrowRounding);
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
            colour_picker(colour, true);
            ImGui::EndPopup();
        }
    }

    // Below the last item; in the right half of the window the menu ends at the item's right edge
    // so that it stays on the screen.
    static void place_menu_below_item() {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        if (min.x > ImGui::GetIO().DisplaySize.x / 2) {
            ImGui::SetNextWindowPos(ImVec2(max.x, max.y), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
        } else {
            ImGui::SetNextWindowPos(ImVec2(min.x, max.y));
        }
    }

    AppState& state_;
    float pixels_per_point_;
    RowLayout row_;
};

}  // namespace

void toolbar(AppState& state, Frame& frame) { Toolbar(state, frame).draw(); }

}  // namespace app
