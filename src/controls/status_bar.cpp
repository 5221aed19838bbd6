/*
 * Draws the bottom bar in one or two rows and turns clicks into a StatusBarOutcome that the caller
 * applies. status_bar_panel must fix the panel's height before its content exists, so the choice
 * of rows rests on widths that the previous frame left in the window's storage. StatusBar::draw
 * then lays out navigation, zoom, page layout, the saved mark and the message from left to right,
 * and stores fresh widths on the way. The facts are only read; a changed layout is worked out on a
 * copy.
 */
#include "controls/status_bar.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "controls/bar_menus.h"
#include "controls/icon_buttons.h"
#include "controls/panels.h"
#include "view/style.h"

namespace app {

namespace {

constexpr float kRowHeight = kToolbarHeight;
const ImVec2 kPadding{8.0f, 4.0f};
constexpr float kItemGap = 4.0f;
constexpr float kPageFieldWidth = 52.0f;
constexpr float kChoiceGap = 4.0f;  // besides the item gap
constexpr pdf::Rgba kModifiedColour{234, 179, 8, 255};
constexpr const char* kPanel = "status-bar";
// Widths measured as the bar was drawn last frame, points, kept in the bar window's own storage:
// from the bar's left edge to the end of the zoom controls, and the page-layout choices.
constexpr const char* kZoomEndKey = "zoom-end";
// Both keys are hashed with the window's ID in two_rows() and through GetID() in remember(). The
// two agree only while remember() runs with no other ID pushed.
constexpr const char* kChoicesWidthKey = "layout-choices-width";
// Below this room for the status message, the bar takes two rows: navigation and zoom above, the
// page layout, the mark and the message below.
constexpr float kMinMessageRoom = 200.0f;
constexpr float kSeparatorWidth = 11.0f;
constexpr const char* kModifiedText = "● Modifié";
constexpr const char* kSavedText = "Enregistré";

ImU32 colour_of(pdf::Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// Whether the bar, `width` points wide, needs two rows.
bool two_rows(float width) {
    // The window does not exist before its first frame; one row is assumed then, and the widths
    // default to 0 until they have been measured.
    const ImGuiWindow* bar = ImGui::FindWindowByName(kPanel);
    if (bar == nullptr) return false;
    const float zoom_end = bar->StateStorage.GetFloat(ImHashStr(kZoomEndKey, 0, bar->ID), 0.0f);
    const float choices = bar->StateStorage.GetFloat(ImHashStr(kChoicesWidthKey, 0, bar->ID), 0.0f);
    // The wider of the two marks is used, so saving or editing the document does not by itself
    // change the number of rows.
    const float mark = std::max(ImGui::CalcTextSize(kModifiedText).x, ImGui::CalcTextSize(kSavedText).x);
    // With the zoom controls ending at 400, choices 350 wide and a mark of 70, the sum is 400 +
    // 350 + 70 + 22 + 8 + 200 + 8 = 1058: a bar of 1000 points takes two rows, one of 1100 takes
    // one. Neither stored width depends on the row the choices are in, so the result does not flip
    // back and forth between frames.
    return zoom_end + choices + mark + 2 * kSeparatorWidth + 2 * kItemGap + kMinMessageRoom + kPadding.x > width;
}

// Records a width for the next frame's choice of rows.
void remember(const char* key, float width) { ImGui::GetStateStorage()->SetFloat(ImGui::GetID(key), width); }

class StatusBar {
public:
    StatusBar(const StatusBarFacts& facts, const StatusBarLook& look) : facts_(facts), look_(look), row_(kRowHeight, kItemGap) {}

    StatusBarOutcome draw() {
        // Frames as high as the icon buttons: texts and fields line up on the row's middle.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(ImGui::GetStyle().FramePadding.x, (kRowHeight - ImGui::GetFontSize()) / 2));
        ImGui::AlignTextToFramePadding();
        // Decided before remember() overwrites the widths below, so it works from the same
        // measurements as the height computed in status_bar_panel.
        const bool second_row = two_rows(ImGui::GetWindowWidth());
        prepare_icons();
        navigation();
        row_.separator();
        zoom();
        // The last item is the end of the zoom group; its right edge is made relative to the
        // window, so moving the window does not alter the stored value.
        remember(kZoomEndKey, ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x);
        if (second_row) {
            row_.new_row();
            ImGui::AlignTextToFramePadding();
        } else {
            row_.separator();
        }
        layout_choices();
        row_.separator();
        row_.next();
        if (facts_.modified) {
            label(kModifiedText, kModifiedColour);
        } else {
            label(kSavedText, look_.muted);
        }
        ImGui::PopStyleVar();
        status_message();
        return outcome_;
    }

private:
    // The bar's icons drawn together on other threads the first time they are shown.
    void prepare_icons() {
        // These are the names that navigation() and zoom() pass to button(), requested unselected
        // as they are drawn there. An icon added to the bar belongs in this list too.
        static constexpr std::string_view kIcons[] = {"move-up", "chevron-left", "chevron-right", "move-down",
                                                      "zoom-out", "zoom-in",     "fit-width",     "fit-page"};
        std::vector<IconRequest> wanted;
        for (std::string_view icon : kIcons) {
            wanted.push_back(toolbar_icon_request(icon, look_.dark, look_.pixels_per_point, false));
        }
        look_.icons.prepare(wanted);
    }

    bool button(std::string_view icon, std::string_view hover) {
        row_.next();
        return toolbar_icon_button(look_.icons, look_.dark, look_.pixels_per_point, icon, hover, false, true);
    }

    void label(const std::string& text, pdf::Rgba colour) {
        ImGui::PushStyleColor(ImGuiCol_Text, colour_of(colour));
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopStyleColor();
    }

    void navigation() {
        // At least 1, so that count - 1 cannot wrap around for an empty document and the page
        // field keeps a valid range.
        const std::uint64_t count = std::max<std::uint64_t>(facts_.page_count, 1);
        if (button("move-up", "Première page")) outcome_.go_to_page = 0;
        if (button("chevron-left", "Page précédente")) outcome_.step = -1;
        row_.next();
        // The field shows pages from 1 and holds an int, so larger page numbers stop at INT32_MAX.
        int number = static_cast<int>(std::min<std::uint64_t>(facts_.current_page + 1, INT32_MAX));
        ImGui::SetNextItemWidth(kPageFieldWidth);
        // AlwaysClamp applies the range to typed numbers as well as to dragging: in a document of
        // 20 pages, 50 becomes 20.
        if (ImGui::DragInt("##page-number", &number, 0.2f, 1, static_cast<int>(std::min<std::uint64_t>(count, INT32_MAX)),
                           "%d", ImGuiSliderFlags_AlwaysClamp)) {
            // Back to a 0-based index: 12 in the field asks for page 11. The test keeps a number
            // below 1 from wrapping to a huge unsigned value.
            outcome_.go_to_page = number > 0 ? static_cast<std::uint64_t>(number) - 1 : 0;
        }
        row_.next();
        label(fmt::format("/ {}", count), look_.muted);
        if (button("chevron-right", "Page suivante")) outcome_.step = +1;
        if (button("move-down", "Dernière page")) outcome_.go_to_page = count - 1;
    }

    void zoom() {
        // The inverse of the 1.2 used for zooming in, so one step each way returns to the start:
        // 100 % to 120 % and back to 100 %.
        if (button("zoom-out", "Zoom arrière")) outcome_.zoom_by = 0.8333333f;
        row_.next();
        // Rounded for display only: a zoom of 1.254 reads "125 %".
        ImGui::TextUnformatted(fmt::format("{:.0f} %", facts_.effective_zoom * 100.0f).c_str());
        if (button("zoom-in", "Zoom avant")) outcome_.zoom_by = 1.2f;
        if (button("fit-width", "Ajuster à la largeur")) outcome_.fit = FitMode::Width;
        if (button("fit-page", "Ajuster à la page")) outcome_.fit = FitMode::Page;
        row_.next();
        if (ImGui::Button("100 %")) outcome_.actual_size = true;
        hover_text("Taille réelle");
    }

    // Selected while `flag` equals `value`; a click sets it.
    void choice(const char* text, const char* hover, bool& flag, bool value) {
        row_.next();
        // Room for the selected highlight, which reaches half the item spacing past the label.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + kChoiceGap);
        // The explicit width keeps the selectable to its label; with a width of 0 it would stretch
        // over the rest of the row.
        if (ImGui::Selectable(text, flag == value, 0, ImVec2(ImGui::CalcTextSize(text).x, 0))) flag = value;
        if (hover != nullptr) hover_text(hover);
    }

    void layout_choices() {
        // The choices edit this copy. Clicking the choice already selected leaves it equal to the
        // facts, so no layout is reported at the end.
        PageLayout layout = facts_.page_layout;
        choice("Continu", "Toutes les pages l'une après l'autre", layout.page_by_page, false);
        // Read while the first choice is still the last item; the next call replaces that
        // rectangle.
        const float start = ImGui::GetItemRectMin().x;
        choice("Page par page", "Une seule page (ou une paire) à la fois", layout.page_by_page, true);
        row_.separator();
        choice("1 page", nullptr, layout.two_pages, false);
        choice("2 pages", "Deux pages côte à côte", layout.two_pages, true);
        // Tests the copy, so the pair choices appear or vanish in the very frame in which the
        // number of pages is clicked.
        if (layout.two_pages) {
            choice("Impaire à gauche", "1-2, 3-4…", layout.even_left, false);
            choice("Paire à gauche", "Page 1 seule, puis 2-3, 4-5…", layout.even_left, true);
        }
        // Includes the pair choices when they are shown, so switching to two pages can move the
        // bar to two rows in the next frame.
        remember(kChoicesWidthKey, ImGui::GetItemRectMax().x - start);
        if (layout != facts_.page_layout) outcome_.page_layout = layout;
    }

    // Flush with the right end of the bar; a message wider than the room left is cut with "…".
    void status_message() {
        ImGui::SameLine(0, 2 * kItemGap);
        const float room = ImGui::GetContentRegionAvail().x;
        // A child size of 0 or less means "the room left" to the toolkit, not an empty child, so
        // the message is skipped when nothing remains.
        if (room < 1.0f) return;
        if (ImGui::BeginChild("status-message", ImVec2(room, kRowHeight), false,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                  ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBackground)) {
            // The view need not end in a null character, hence the begin and end pointers passed
            // for measuring and drawing.
            const std::string_view message = facts_.status;
            const ImVec2 size = ImGui::CalcTextSize(message.data(), message.data() + message.size());
            const float top = (kRowHeight - size.y) / 2;
            if (size.x <= room) {
                // Cursor positions are relative to the child: a message of 120 points in a room of
                // 300 starts at x = 180.
                ImGui::SetCursorPos(ImVec2(room - size.x, top));
                status_message_label(message, look_.muted);
            } else {
                // The draw list works in screen coordinates, so the child's own position is added
                // here, unlike in the branch above.
                const ImVec2 min(ImGui::GetWindowPos().x, ImGui::GetWindowPos().y + top);
                const ImVec2 max(min.x + room, min.y + size.y);
                ImGui::PushStyleColor(ImGuiCol_Text, colour_of(look_.muted));
                ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), min, max, max.x, max.x, message.data(),
                                          message.data() + message.size(), &size);
                ImGui::PopStyleColor();
            }
        }
        ImGui::EndChild();
    }

    const StatusBarFacts& facts_;
    const StatusBarLook& look_;
    RowLayout row_;
    StatusBarOutcome outcome_;
};

}  // namespace

StatusBarOutcome status_bar(const StatusBarFacts& facts, const StatusBarLook& look) { return StatusBar(facts, look).draw(); }

StatusBarOutcome status_bar_panel(ScreenRect& area, const StatusBarFacts& facts, const StatusBarLook& look) {
    // The second row adds its height and one item spacing; the padding above and below is added in
    // the next call.
    const float rows = two_rows(area.right - area.left) ? 2 * kRowHeight + ImGui::GetStyle().ItemSpacing.y : kRowHeight;
    StatusBarOutcome outcome;
    if (begin_panel(kPanel, area, PanelEdge::Bottom, rows + 2 * kPadding.y, kPadding)) outcome = status_bar(facts, look);
    end_panel();
    return outcome;
}

}  // namespace app
