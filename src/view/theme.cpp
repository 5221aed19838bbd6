/*
 * Holds the light and dark palettes and turns one of them into a complete toolkit style. The style
 * is assembled in a local copy, then put in place in one assignment, after which the spacing
 * adjustments are applied. A toolkit context must exist before a theme is applied.
 */
#include "view/theme.h"

#include <imgui.h>

#include "view/style.h"

namespace app {

namespace {

// Colours are found by position, so both palettes must keep the same order: index 6, the accent,
// is {37, 99, 235} here and {91, 156, 248} in the dark one.
constexpr PanelPalette kLight = {{
    {238, 241, 245, 255}, {255, 255, 255, 255}, {246, 248, 250, 255}, {223, 227, 232, 255},
    {31, 35, 40, 255},    {75, 85, 99, 255},    {37, 99, 235, 255},   {228, 237, 255, 255},
    {185, 204, 243, 255}, {238, 242, 247, 255}, {225, 231, 239, 255}, {219, 224, 232, 255},
    {220, 38, 38, 255},   {21, 128, 61, 255},
}};

constexpr PanelPalette kDark = {{
    {27, 29, 33, 255},   {36, 38, 43, 255},    {43, 46, 52, 255},   {56, 60, 68, 255},
    {231, 233, 237, 255}, {180, 187, 199, 255}, {91, 156, 248, 255}, {38, 55, 79, 255},
    {53, 80, 124, 255},  {49, 52, 59, 255},    {58, 62, 70, 255},   {17, 18, 20, 255},
    {248, 113, 113, 255}, {74, 222, 128, 255},
}};

// The theme's named colours are palette entries.
enum Entry : std::size_t {
    // These values are indexes into the palettes above. They are not consecutive: positions
    // without a name here, such as 0 and 9, are not used by the toolkit style.
    Background = 1,
    FaintBackground = 2,
    Border = 3,
    StrongForeground = 4,
    Text = 5,
    Accent = 6,
    Highlight = 7,
    OpenFill = 8,
    PressedFill = 10,
};

// Maps each channel from 0 to 255 onto 0 to 1, so 51 becomes 0.2. Dividing by a float matters, as
// integer division would turn every value below 255 into 0.
ImVec4 to_imgui(pdf::Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

}  // namespace

// The reference is to a constant that lasts as long as the program, so callers may keep it.
const PanelPalette& panel_palette(bool dark) { return dark ? kDark : kLight; }

void apply_theme(bool dark) {
    // Start from the toolkit's own style every time, so applying a theme never builds on the last.
    ImGuiStyle style;
    // The toolkit's base colours fill every slot that is not set below, which is why the base has
    // to match the theme.
    if (dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    const PanelPalette& p = panel_palette(dark);
    // Points into the local style, so the live one is untouched until the assignment at the end.
    ImVec4* c = style.Colors;
    auto set = [&](ImGuiCol slot, Entry entry) { c[slot] = to_imgui(p[entry]); };

    set(ImGuiCol_Text, Text);
    set(ImGuiCol_WindowBg, Background);
    set(ImGuiCol_PopupBg, Background);
    set(ImGuiCol_MenuBarBg, Background);
    // Recessed areas: text fields and other frames, alternate rows, scroll tracks, title bars.
    set(ImGuiCol_FrameBg, FaintBackground);
    set(ImGuiCol_FrameBgHovered, Highlight);
    set(ImGuiCol_FrameBgActive, PressedFill);
    set(ImGuiCol_TableRowBgAlt, FaintBackground);
    set(ImGuiCol_ScrollbarBg, FaintBackground);
    set(ImGuiCol_TitleBg, FaintBackground);
    set(ImGuiCol_TitleBgActive, FaintBackground);
    set(ImGuiCol_TitleBgCollapsed, FaintBackground);
    // The toolkit has no hyperlink colour; the accent marks keyboard navigation and drop targets.
    set(ImGuiCol_NavHighlight, Accent);
    set(ImGuiCol_DragDropTarget, Accent);
    set(ImGuiCol_TextSelectedBg, Highlight);
    set(ImGuiCol_Border, Border);
    set(ImGuiCol_Separator, Border);
    // Widgets: inactive on the background, hovered highlighted, pressed, open.
    set(ImGuiCol_Button, Background);
    set(ImGuiCol_ButtonHovered, Highlight);
    set(ImGuiCol_ButtonActive, PressedFill);
    set(ImGuiCol_Header, Highlight);
    set(ImGuiCol_HeaderHovered, Highlight);
    set(ImGuiCol_HeaderActive, PressedFill);
    set(ImGuiCol_Tab, Background);
    set(ImGuiCol_TabHovered, Highlight);
    set(ImGuiCol_TabActive, OpenFill);
    set(ImGuiCol_TabUnfocusedActive, OpenFill);
    set(ImGuiCol_CheckMark, StrongForeground);
    set(ImGuiCol_SliderGrab, StrongForeground);
    set(ImGuiCol_SliderGrabActive, Accent);

    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.FrameBorderSize = 1.0f;
    style.WindowRounding = 8.0f;
    style.PopupRounding = 8.0f;
    style.FrameRounding = 5.0f;
    style.GrabRounding = 5.0f;
    style.TabRounding = 5.0f;

    // Replaces the whole live style, including any spacing, padding or scaling set on it earlier.
    // The adjustment therefore has to come after: called before, its 8 by 6 spacing would be
    // overwritten by the toolkit's default.
    ImGui::GetStyle() = style;
    ctx_adjust_style();
}

}  // namespace app
