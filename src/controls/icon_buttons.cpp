#include "controls/icon_buttons.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "view/style.h"

namespace app {

namespace {

constexpr float kArrowWidth = 14.0f;
constexpr float kArrowRounding = 5.0f;

constexpr float kToolbarButtonSize = 32.0f;  // points
constexpr float kToolbarIconSize = 20.0f;
constexpr float kToolbarCornerRadius = 5.0f;
constexpr float kMenuIconSize = 16.0f;
// A disabled button's icon: white at opacity 90/255 over the straight-alpha texture, the same
// fade as a premultiplied (90, 90, 90, 90) tint.
constexpr ImU32 kDisabledIconTint = IM_COL32(255, 255, 255, 90);
// Beyond any real screen; keeps the float-to-integer conversion defined.
constexpr float kMaxIconPixels = 1 << 20;

ImU32 opaque(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

std::optional<ImU32> toolbar_background(bool dark, bool selected, bool enabled, bool held, bool hovered) {
    if (selected) return dark ? opaque(38, 55, 79) : opaque(228, 237, 255);
    if (!enabled) return std::nullopt;
    if (held) return dark ? opaque(58, 62, 70) : opaque(225, 231, 239);
    if (hovered) return dark ? opaque(49, 52, 59) : opaque(238, 242, 247);
    return std::nullopt;
}

// Whole physical pixels keep a texture drawn at its own pixel size sharp.
float snap_to_pixel(float points, float pixels_per_point) {
    if (!(pixels_per_point > 0.0f)) return points;
    return std::round(points * pixels_per_point) / pixels_per_point;
}

ImVec2 snapped(float x, float y, float pixels_per_point) {
    return ImVec2(snap_to_pixel(x, pixels_per_point), snap_to_pixel(y, pixels_per_point));
}

const char* end_of(std::string_view text) { return text.data() + text.size(); }

}  // namespace

std::uint32_t icon_pixel_size(float points, float pixels_per_point) {
    const float pixels = std::round(points * pixels_per_point);
    if (!(pixels >= 1.0f)) return 1;  // also catches NaN
    return std::uint32_t(std::min(pixels, kMaxIconPixels));
}

IconRequest toolbar_icon_request(std::string_view icon, bool dark, float pixels_per_point, bool selected) {
    return {icon, selected ? icon_selected_colour(dark) : icon_grey(dark),
            icon_pixel_size(kToolbarIconSize, pixels_per_point)};
}

bool toolbar_icon_button(Icons& icons, bool dark, float pixels_per_point, std::string_view icon,
                         std::string_view hover_text, bool selected, bool enabled) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;

    ImGui::PushID(icon.data(), end_of(icon));
    const ImGuiID id = window->GetID(hover_text.data(), end_of(hover_text));
    ImGui::PopID();
    const ImVec2 min = window->DC.CursorPos;
    const ImRect area(min, ImVec2(min.x + kToolbarButtonSize, min.y + kToolbarButtonSize));
    ImGui::ItemSize(area.GetSize());
    // A disabled button is registered as disabled: no click, no keyboard focus, only hovering.
    if (!ImGui::ItemAdd(area, id, nullptr, enabled ? ImGuiItemFlags_None : ImGuiItemFlags_Disabled)) return false;

    bool hovered = false;
    bool held = false;
    bool pressed = false;
    if (enabled) {
        pressed = ImGui::ButtonBehavior(area, id, &hovered, &held);
    } else {
        hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    }

    if (auto background = toolbar_background(dark, selected, enabled, held, hovered))
        window->DrawList->AddRectFilled(area.Min, area.Max, *background, kToolbarCornerRadius);

    const IconRequest request = toolbar_icon_request(icon, dark, pixels_per_point, selected);
    if (auto texture = icons.texture(request.name, request.colour, request.pixel_size)) {
        const ImVec2 centre = area.GetCenter();
        const ImVec2 top_left = snapped(centre.x - kToolbarIconSize / 2, centre.y - kToolbarIconSize / 2, pixels_per_point);
        window->DrawList->AddImage(*texture, top_left,
                                   ImVec2(top_left.x + kToolbarIconSize, top_left.y + kToolbarIconSize),
                                   ImVec2(0, 0), ImVec2(1, 1), enabled ? IM_COL32_WHITE : kDisabledIconTint);
    }

    // After the usual rest of the pointer; also over a disabled button, to say what it would do.
    app::hover_text(std::string(hover_text).c_str(), true);
    return pressed;
}

bool menu_item_button(Icons& icons, bool dark, float pixels_per_point, std::string_view icon,
                      std::string_view label, std::string_view shortcut, bool highlighted) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiContext& g = *ImGui::GetCurrentContext();

    // The same columns as ImGui::MenuItem, so labels and shortcuts line up with plain entries.
    const ImVec2 pos = window->DC.CursorPos;
    const float label_width = ImGui::CalcTextSize(label.data(), end_of(label), false).x;
    const float shortcut_width = shortcut.empty() ? 0.0f : ImGui::CalcTextSize(shortcut.data(), end_of(shortcut), false).x;
    const float mark_width = IM_FLOOR(g.FontSize * 1.20f);
    const float min_width = window->DC.MenuColumns.DeclColumns(kMenuIconSize, label_width, shortcut_width, mark_width);
    // The growing space that pushes the shortcut to the right edge of the menu.
    const float stretch = ImMax(0.0f, ImGui::GetContentRegionAvail().x - min_width);
    const float row_height = ImMax(g.FontSize, kMenuIconSize);

    ImGui::PushID(label.data(), end_of(label));
    const bool pressed = ImGui::Selectable(
        "", highlighted,
        ImGuiSelectableFlags_SelectOnRelease | ImGuiSelectableFlags_SetNavIdOnHover | ImGuiSelectableFlags_SpanAvailWidth,
        ImVec2(min_width, row_height));
    ImGui::PopID();

    const ImGuiMenuColumns& columns = window->DC.MenuColumns;
    // A missing icon leaves its 16-point space blank, keeping the label in line.
    if (auto texture = icons.texture(icon, icon_grey(dark), icon_pixel_size(kMenuIconSize, pixels_per_point))) {
        const ImVec2 top_left = snapped(pos.x + columns.OffsetIcon, pos.y + (row_height - kMenuIconSize) / 2, pixels_per_point);
        // Through the style's alpha, so an entry inside BeginDisabled fades its icon too.
        window->DrawList->AddImage(*texture, top_left, ImVec2(top_left.x + kMenuIconSize, top_left.y + kMenuIconSize),
                                   ImVec2(0, 0), ImVec2(1, 1), ImGui::GetColorU32(IM_COL32_WHITE));
    }
    const float text_y = pos.y + (row_height - g.FontSize) / 2;
    ImGui::RenderText(ImVec2(pos.x + columns.OffsetLabel, text_y), label.data(), end_of(label), false);
    if (!shortcut.empty()) {
        // Right-aligned at the end of the shortcut column (the check-mark column stays free after
        // it, as in ImGui::MenuItem), so every shortcut ends at the same x.
        const float column_end = pos.x + stretch + float(columns.OffsetMark) - float(columns.Spacing);
        ImGui::PushStyleColor(ImGuiCol_Text, g.Style.Colors[ImGuiCol_TextDisabled]);
        ImGui::RenderText(ImVec2(column_end - shortcut_width, text_y), shortcut.data(), end_of(shortcut), false);
        ImGui::PopStyleColor();
    }
    return pressed;
}

bool menu_submenu_button(Icons& icons, bool dark, float pixels_per_point, std::string_view icon, const char* label) {
    // The menu's own window and place: once BeginMenu returns true the submenu is the current one.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImVec2 pos = window->DC.CursorPos;
    const bool open = ImGui::BeginMenu(label);
    const float row_height = ImGui::GetCurrentContext()->FontSize;
    if (auto texture = icons.texture(icon, icon_grey(dark), icon_pixel_size(kMenuIconSize, pixels_per_point))) {
        const ImVec2 top_left = snapped(pos.x + window->DC.MenuColumns.OffsetIcon,
                                        pos.y + (row_height - kMenuIconSize) / 2, pixels_per_point);
        window->DrawList->AddImage(*texture, top_left, ImVec2(top_left.x + kMenuIconSize, top_left.y + kMenuIconSize),
                                   ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE);
    }
    return open;
}

bool drop_down_arrow(const char* id, bool menu_open, bool dark, const char* hover) {
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(kArrowWidth, kToolbarHeight));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered() || menu_open)
        draw->AddRectFilled(min, max, dark ? opaque(49, 52, 59) : opaque(238, 242, 247), kArrowRounding);
    const float cx = (min.x + max.x) / 2;
    const float cy = (min.y + max.y) / 2;
    draw->AddTriangleFilled(ImVec2(cx - 3.5f, cy - 1.5f), ImVec2(cx + 3.5f, cy - 1.5f), ImVec2(cx, cy + 2.5f),
                            dark ? opaque(201, 209, 220) : opaque(69, 75, 85));
    hover_text(hover);
    return clicked;
}

}  // namespace app
