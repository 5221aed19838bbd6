#pragma once
// A command entry of a menu, drawn with the look every entry of the menu bar shares.

#include <string_view>

#include "controls/icons.h"

namespace app {

// What every menu entry is drawn with.
struct MenuLook {
    Icons& icons;
    bool dark = false;
    float pixels_per_point = 1.0f;
};

// One command entry (menu_item_button), disabled unless `enabled`, highlighted when `selected`.
// True when activated.
bool menu_entry(const MenuLook& look, std::string_view icon, std::string_view label, std::string_view shortcut = {},
                bool enabled = true, bool selected = false);

}  // namespace app
