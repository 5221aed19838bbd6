#pragma once
// The two kinds of icon buttons of the main window, the toolbar's 32-point button and the menu
// entry with a 16-point icon, and the drop-down arrow beside a toolbar button. All draw in the
// current Dear ImGui window.

#include <cstdint>
#include <string_view>

#include "controls/icons.h"

namespace app {

// Height of the toolbar's row, points: its buttons are 32-point squares.
inline constexpr float kToolbarHeight = 32.0f;

// Pixel size of an icon `points` wide on a screen with `pixels_per_point`: rounded, at least 1.
std::uint32_t icon_pixel_size(float points, float pixels_per_point);

// What a toolbar button asks the icon cache for: `icon` at 20 points, in the selected blue or grey.
IconRequest toolbar_icon_request(std::string_view icon, bool dark, float pixels_per_point, bool selected);

// A 32 × 32-point toolbar button showing `icon` (20 points, on whole pixels), with `hover_text`
// shown once the pointer rests on it (hover_text), also when disabled. Selected buttons get a tinted background and a blue
// icon; a disabled one cannot be clicked and shows a faded icon. Returns true when clicked.
// The item's id comes from `icon` and `hover_text`; wrap in ImGui::PushID if both repeat.
bool toolbar_icon_button(Icons& icons, bool dark, float pixels_per_point, std::string_view icon,
                         std::string_view hover_text, bool selected, bool enabled);

// A menu entry: a 16 × 16-point icon (blank when it cannot be drawn), `label`, and `shortcut` in
// the weak text colour at the right edge (none when empty). `highlighted` marks the entry as the
// current choice. Returns true when activated; the caller closes its menu. Labels, icons and
// shortcuts line up with the menu's other entries. Inside ImGui::BeginDisabled the entry is
// disabled and its icon fades with it.
bool menu_item_button(Icons& icons, bool dark, float pixels_per_point, std::string_view icon,
                      std::string_view label, std::string_view shortcut, bool highlighted = false);

// A submenu entry with the 16-point icon, in line with the menu_item_button entries: the toolkit's
// ImGui::BeginMenu(label). Returns true while the submenu is open; then call ImGui::EndMenu().
bool menu_submenu_button(Icons& icons, bool dark, float pixels_per_point, std::string_view icon, const char* label);

// The drop-down arrow after a toolbar button: a 14 × 32-point area with a small triangle, tinted
// while hovered or while its menu is open. Returns true when clicked.
bool drop_down_arrow(const char* id, bool menu_open, bool dark, const char* hover);

}  // namespace app
