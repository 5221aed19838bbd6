/*
 * Draws the strip of document tabs, or the small bar that replaces it when hidden, and reports the
 * user's actions as tab indices. tab_bar_panel reserves the panel and its scrolling row, and
 * tab_strip walks the titles, using tab_close_button for the inside of each frame and copying its
 * response into the outcome. The indices refer to the titles of the current frame, and no document
 * is closed or moved here. paint_tab_drop_highlight complements the per-tab outline when dragged
 * pages are over the strip but not over a tab.
 */
#include "controls/tab_strip.h"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "pdf/document.h"
#include "view/theme.h"
#include "controls/panels.h"
#include "view/style.h"
#include "controls/bar_menus.h"
#include "view/view_utilities.h"

namespace app {

namespace {

constexpr std::size_t kTitleLength = 28;  // characters
const ImVec2 kTabMargin{6.0f, 2.0f};
constexpr float kTabRounding = 4.0f;
constexpr float kTabGap = 6.0f;
constexpr float kCloseGap = 4.0f;
constexpr float kCloseSize = 16.0f;
constexpr float kCrossSize = 15.0f;
const ImVec2 kPanelPadding{8.0f, 4.0f};
constexpr pdf::Rgba kCloseRed{220, 38, 38, 255};
constexpr const char* kTabMenu = "tab-menu";

ImU32 colour_of(pdf::Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// The taller of the text and the close button decides: a 13-point font gives 2 + 16 + 2 = 20, an
// 18-point font 22.
float tab_height() { return kTabMargin.y * 2 + std::max(ImGui::GetFontSize(), kCloseSize); }

bool contains(const ImRect& rect, platform::Point p) {
    return p.x >= rect.Min.x && p.x <= rect.Max.x && p.y >= rect.Min.y && p.y <= rect.Max.y;
}

}  // namespace

// The mark is added after the name has been cut, so a long name cannot hide that the document is
// modified.
std::string tab_title(const Document& document) {
    std::string title = elide_text(document.display_name(), kTitleLength);
    if (document.modified()) title += " *";
    return title;
}

// The item IDs "title" and "close" are the same for each tab, so the caller must push an ID of its
// own around the call. `close_request` is written only on a click and otherwise keeps its value.
TabTitleResponse tab_close_button(const std::string& title, pdf::Rgba title_colour, std::size_t tab,
                                  std::optional<std::size_t>& close_request) {
    TabTitleResponse response;
    const float height = std::max(ImGui::GetFontSize(), kCloseSize);
    const ImVec2 text_size = ImGui::CalcTextSize(title.c_str());
    ImDrawList* draw = ImGui::GetWindowDrawList();

    response.clicked = ImGui::InvisibleButton("title", ImVec2(text_size.x, height));
    const ImVec2 title_min = ImGui::GetItemRectMin();
    // The button is invisible, so the title is painted over it by hand, centred in height: text 13
    // high in a row of 16 starts 1.5 points down.
    draw->AddText(ImVec2(title_min.x, title_min.y + (height - text_size.y) / 2), colour_of(title_colour), title.c_str());
    const bool hovered = ImGui::IsItemHovered();
    response.middle_clicked = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
    response.secondary_clicked = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    // A press that travelled past the toolkit's drag threshold is a drag, not a click, wherever it
    // is released.
    const ImGuiIO& io = ImGui::GetIO();
    // Both sides are squared, which avoids a root. The distance is the greatest reached since the
    // press, so a title dragged away and brought back still counts as dragged.
    const bool travelled = io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] >= io.MouseDragThreshold * io.MouseDragThreshold;
    // Must come before the close button is submitted, since IsItemDeactivated() speaks of the last
    // item. Clearing `clicked` keeps the end of a drag from also activating the tab.
    if (ImGui::IsItemDeactivated() && ImGui::IsMouseReleased(ImGuiMouseButton_Left) && travelled) {
        response.drag_ended = true;
        response.clicked = false;
    }

    ImGui::SameLine(0, kCloseGap);
    if (ImGui::InvisibleButton("close", ImVec2(kCloseSize, kCloseSize))) close_request = tab;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 centre(min.x + kCloseSize / 2, min.y + kCloseSize / 2);
    ImU32 cross = colour_of(title_colour);
    if (ImGui::IsItemHovered()) {
        // An alpha of 51 out of 255 is 20 %, so the red cross stays readable on its disc.
        draw->AddCircleFilled(centre, kCloseSize / 2, IM_COL32(kCloseRed.r, kCloseRed.g, kCloseRed.b, 51));
        cross = colour_of(kCloseRed);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    // Measured at the cross's own size rather than the current font size, otherwise it would sit
    // off centre.
    const ImVec2 cross_size = ImGui::GetFont()->CalcTextSizeA(kCrossSize, FLT_MAX, 0.0f, "×");
    draw->AddText(ImGui::GetFont(), kCrossSize, ImVec2(centre.x - cross_size.x / 2, centre.y - cross_size.y / 2), cross,
                  "×");
    hover_text("Fermer l'onglet");
    return response;
}

void tab_strip(const TabStripLook& look, TabStripOutcome& outcome) {
    const PanelPalette& palette = panel_palette(look.dark);
    const float height = tab_height();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::size_t count = look.titles.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& title = look.titles[i];
        const bool active = i == look.active;
        const ImVec4 normal_text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
        // Adding 0.5 before the cast rounds to the nearest byte instead of cutting off: 0.5
        // becomes 128, not 127.
        const pdf::Rgba text_colour =
            active ? palette[4]
                   : pdf::Rgba{static_cast<std::uint8_t>(normal_text.x * 255 + 0.5f),
                               static_cast<std::uint8_t>(normal_text.y * 255 + 0.5f),
                               static_cast<std::uint8_t>(normal_text.z * 255 + 0.5f),
                               static_cast<std::uint8_t>(normal_text.w * 255 + 0.5f)};
        // Must add up what tab_close_button lays out, plus the margins: a title 100 wide gives 12
        // + 100 + 4 + 16 = 132.
        const float width = kTabMargin.x * 2 + ImGui::CalcTextSize(title.c_str()).x + kCloseGap + kCloseSize;

        if (i > 0) ImGui::SameLine(0, kTabGap);
        const ImVec2 start = ImGui::GetCursorScreenPos();
        const ImRect rect(start, ImVec2(start.x + width, start.y + height));
        // Painted before the title and the cross, because later calls on the same draw list cover
        // earlier ones.
        if (active) draw->AddRectFilled(rect.Min, rect.Max, colour_of(palette[7]), kTabRounding);

        // Keeps the items and the context menu of each tab apart. OpenPopup and BeginPopup both
        // have to run inside this scope to mean the same menu.
        ImGui::PushID(static_cast<int>(i));
        ImGui::SetCursorScreenPos(ImVec2(start.x + kTabMargin.x, start.y + kTabMargin.y));
        const TabTitleResponse title_response = tab_close_button(title, text_colour, i, outcome.close_request);
        if (title_response.clicked) outcome.clicked = i;
        if (title_response.middle_clicked) outcome.close_request = i;
        if (title_response.drag_ended) outcome.released = i;
        if (title_response.secondary_clicked) ImGui::OpenPopup(kTabMenu);
        if (ImGui::BeginPopup(kTabMenu)) {
            tab_context_menu(count, i, outcome.detach_request, outcome.close_request);
            ImGui::EndPopup();
        }
        ImGui::PopID();

        // The 6-point gaps between tabs belong to no frame, so pages held over a gap give no drop
        // target.
        if (look.page_drag && look.pointer && contains(rect, *look.pointer)) {
            outcome.drop_target = i;
            draw->AddRect(rect.Min, rect.Max, colour_of(look.accent), kTabRounding, 0, 2.0f);
        }
        // The whole frame, margins included, is the tab's place in the row.
        ImGui::SetCursorScreenPos(start);
        // The dummy becomes the last item, so the next SameLine() continues from the frame's right
        // edge rather than from the close button.
        ImGui::Dummy(rect.GetSize());
    }
    ImGui::SameLine(0, kTabGap);
    // The padding fills the difference between font and tab height, which makes the hide button as
    // high as the tabs.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, (height - ImGui::GetFontSize()) / 2));
    if (ImGui::Button("–")) outcome.hide = true;
    ImGui::PopStyleVar();
    hover_text("Masquer les onglets");
}

TabStripOutcome tab_bar_panel(ScreenRect& area, const TabStripLook& look) {
    TabStripOutcome outcome;
    const float row_width = area.right - area.left - 2 * kPanelPadding.x;
    const float height = scroll_row_height("tab-bar", "tab-bar-scroll", tab_height(), row_width) + 2 * kPanelPadding.y;
    // Kept because begin_panel takes the panel off `area`: with a top of 40 and a height of 32,
    // `area` then starts at 72 and the strip is reported as 40 to 72.
    const float top = area.top;
    if (begin_panel("tab-bar", area, PanelEdge::Top, height, kPanelPadding)) {
        // The row height goes in without the padding added above. end_scroll_row and end_panel run
        // whatever their begin calls returned.
        if (begin_scroll_row("tab-bar-scroll", height - 2 * kPanelPadding.y))
            tab_strip(look, outcome);
        end_scroll_row();
    }
    end_panel();
    outcome.strip_rect = ScreenRect{area.left, top, area.right, area.top};
    return outcome;
}

TabStripOutcome tab_bar_hidden_panel(ScreenRect& area, std::size_t tab_count) {
    TabStripOutcome outcome;
    const float height = ImGui::GetFrameHeight() + 2 * kPanelPadding.y;
    const float top = area.top;
    if (begin_panel("tab-bar-hidden", area, PanelEdge::Top, height, kPanelPadding)) {
        if (ImGui::Button(fmt::format("Onglets ({})", tab_count).c_str())) outcome.show = true;
        hover_text("Afficher les onglets");
    }
    end_panel();
    outcome.strip_rect = ScreenRect{area.left, top, area.right, area.top};
    return outcome;
}

void paint_tab_drop_highlight(const ScreenRect& r, bool page_drag, bool over_a_tab,
                              std::optional<platform::Point> pointer, pdf::Rgba accent) {
    // Over a tab, tab_strip has already outlined the drop target, so the strip itself is left
    // plain.
    if (!page_drag || over_a_tab || !pointer) return;
    if (pointer->x < r.left || pointer->x > r.right || pointer->y < r.top || pointer->y > r.bottom) return;
    // The foreground list paints above the windows. The inset of 1 point keeps the 2-point line
    // within the strip's rectangle.
    ImGui::GetForegroundDrawList()->AddRect(ImVec2(r.left + 1, r.top + 1), ImVec2(r.right - 1, r.bottom - 1),
                                            colour_of(accent), 0.0f, 0, 2.0f);
}

}  // namespace app
