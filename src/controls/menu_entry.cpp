/*
 * Wraps menu_item_button() in a disabled scope and passes it the shared look.
 */
#include "controls/menu_entry.h"

#include <imgui.h>

#include "controls/icon_buttons.h"

namespace app {

bool menu_entry(const MenuLook& look, std::string_view icon, std::string_view label, std::string_view shortcut,
                bool enabled, bool selected) {
    // The scope is opened for enabled entries too, which keeps the Begin and End calls paired.
    ImGui::BeginDisabled(!enabled);
    const bool activated = menu_item_button(look.icons, look.dark, look.pixels_per_point, icon, label, shortcut, selected);
    ImGui::EndDisabled();
    return activated;
}

}  // namespace app
