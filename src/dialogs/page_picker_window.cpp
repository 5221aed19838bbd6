/*
 * Draws one frame of the picker with ImGui and gathers what the user did in a single PickerReport,
 * which run_page_picker acts on afterwards. The window is opened first, then its body lays out the
 * range controls, the count, the thumbnails and the buttons from top to bottom. The range text was
 * read before drawing began, so the count and the confirm button go by that reading, and text
 * written during the frame counts from the next one. The thumbnail width is shared by the slider
 * and the zoom gesture, which keep it within the same two limits.
 */
#include "dialogs/page_picker_window.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "view/input_queries.h"
#include "view/style.h"
#include "controls/thumbnail_grid.h"
#include "organise/page_ranges.h"
#include "platform/input.h"
#include "platform/window_requests.h"
#include "view/view_utilities.h"

namespace app {

namespace {

constexpr float kMinThumbWidth = 48.0f;
constexpr float kMaxThumbWidth = 220.0f;
// Messages about the chosen pages are red in both themes.
const ImVec4 kErrorRed(220 / 255.0f, 38 / 255.0f, 38 / 255.0f, 1.0f);
constexpr std::size_t kSheet = 1;  // palette entry (the background) the page pictograms are filled with

// Shows one of three outcomes of the reading. An empty list is a valid reading, not an error, yet
// it is red too because it cannot be confirmed.
void count_line(const pdf::Result<std::vector<std::size_t>>& reading) {
    if (!reading) {
        // The message goes through "%s" so that a percent sign quoted from the user's text is not
        // taken as a format.
        ImGui::TextColored(kErrorRed, "%s", reading.error().message().c_str());
    } else if (reading->empty()) {
        ImGui::TextColored(kErrorRed, "Aucune page sélectionnée.");
    } else {
        ImGui::TextUnformatted(fmt::format("{} page(s) sélectionnée(s).", reading->size()).c_str());
    }
}

// The scroll area of the thumbnails; only the rows in view are built.
void thumbnail_area(const PickerThumbnails& thumbnails, std::size_t page_count, PagePickerState& picker,
                    const PanelPalette& palette, PickerReport& report) {
    // Leaves 44 points below the list for the buttons, but keeps the list at least 120 high: 400
    // points available give 356, while 150 give 120 rather than 106.
    const float height = std::max(120.0f, ImGui::GetContentRegionAvail().y - 44.0f);
    if (ImGui::BeginChild("page-picker", ImVec2(0.0f, height), false)) {
        const float width = picker.thumbnail_width;
        // Measured inside the child, so the columns fit the width that its padding and scrollbar
        // leave.
        const std::size_t columns = grid_columns(ImGui::GetContentRegionAvail().x, width, kPickerGap);
        const float row_height = kPickerBoxRatio * width + kPickerRowExtra;
        // One budget for the whole frame: the rows get its address, so several clipper steps draw
        // on the same count instead of each starting afresh.
        int budget = kPickerRenderBudget;
        bool more_to_render = false;
        PickerRows rows;
        rows.row_height = row_height;
        rows.columns = columns;
        rows.thumb_width = width;
        rows.box_height = kPickerBoxRatio * width;
        rows.page_count = page_count;
        rows.doc = &thumbnails.doc;
        rows.slots = &thumbnails.slots;
        rows.pixel_width = thumbnail_pixel_width(width, thumbnails.input.pixels_per_point);
        rows.budget = &budget;
        rows.more_to_render = &more_to_render;
        rows.palette = &palette;
        rows.selection = &picker.selection;
        // Points into the caller's report, so a click found while drawing a row reaches
        // run_page_picker without being copied here.
        rows.clicked = &report.click;

        ImGuiListClipper clipper;
        // The clipper steps by the row height plus ImGui's item spacing. This must match the
        // height that each drawn row takes up, or the scroll range and the visible rows drift
        // apart.
        clipper.Begin(int(grid_rows(page_count, columns)), row_height + ImGui::GetStyle().ItemSpacing.y);
        while (clipper.Step()) {
            rows.first_row = std::size_t(clipper.DisplayStart);
            rows.end_row = std::size_t(clipper.DisplayEnd);
            page_picker_rows(rows);
        }
        clipper.End();
        // Thumbnails left over when the budget ran out need another frame, which would otherwise
        // wait for the next input.
        if (more_to_render) thumbnails.window.repaint();

        const float zoom = input_zoom_factor(thumbnails.input);
        // A factor of 1 means no zoom, and the small tolerance absorbs rounding. The rows are
        // already drawn, so the new width shows on the next frame: 120 × 1.1 gives 132, and 200 ×
        // 1.25 stops at 220.
        if (ImGui::IsWindowHovered() && std::abs(zoom - 1.0f) > 0.001f) {
            picker.thumbnail_width = std::clamp(picker.thumbnail_width * zoom, kMinThumbWidth, kMaxThumbWidth);
        }
    }
    // ImGui requires EndChild even when BeginChild returned false, hence its place outside the
    // condition; the same holds for Begin and End of the window.
    ImGui::EndChild();
}

}  // namespace

PickerReport page_picker_window(const PickerThumbnails& thumbnails, const PickerView& view, PagePickerState& picker) {
    PickerReport report;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Position and size are set only when the window appears, so the user can move and resize it
    // afterwards. The pivot of 0.5 puts the window's centre, not its corner, on the centre of the
    // work area.
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x * 0.5f,
                                   viewport->WorkPos.y + viewport->WorkSize.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(820.0f, 620.0f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(420.0f, 320.0f), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    // ImGui needs a null-terminated string, which a string_view does not promise.
    const std::string title(view.title);
    if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        page_picker_body(thumbnails, view, picker, panel_palette(thumbnails.dark), report);
    }
    ImGui::End();
    if (!open) report.cancel = true;
    return report;
}

void page_picker_body(const PickerThumbnails& thumbnails, const PickerView& view, PagePickerState& picker,
                      const PanelPalette& palette, PickerReport& report) {
    ImGui::TextWrapped(
        "%s",
        fmt::format("Cliquez sur les pages (Maj+clic : jusqu'à cette page) ou saisissez la plage, sur {} :",
                    view.page_count)
            .c_str());
    page_picker_controls(view.page_count, picker, thumbnails.dark, report);
    count_line(view.reading);
    thumbnail_area(thumbnails, view.page_count, picker, palette, report);
    page_picker_buttons(view.confirm_label, view.reading && !view.reading->empty(), report);
}

void page_picker_controls(std::size_t page_count, PagePickerState& picker, bool dark, PickerReport& report) {
    ImGui::SetNextItemWidth(240.0f);
    // Enter leaves the field and confirms, as the confirm button does.
    if (ImGui::InputTextWithHint("##pages", "ex. 1-3, 5", &picker.range_text,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        report.confirm = true;
    }
    // "Toutes" and "Aucune" write the text only: the selection follows when it is read next frame.
    ImGui::SameLine();
    if (ImGui::Button("Toutes")) {
        // The list is 0-based and the text 1-based: for 4 pages it holds 0 to 3, which the
        // formatter turns into text naming pages 1 to 4.
        std::vector<std::size_t> all(page_count);
        std::iota(all.begin(), all.end(), std::size_t(0));
        picker.range_text = pdf::format_page_ranges(all);
    }
    ImGui::SameLine();
    if (ImGui::Button("Aucune")) picker.range_text.clear();
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);

    const pdf::Rgba glyph = panel_palette(dark)[kSheet];
    ImGui::SameLine();
    paint_page_glyph(10.0f, 13.0f, glyph);
    ImGui::SameLine();
    thin_slider("##thumbnail-size", picker.thumbnail_width, kMinThumbWidth, kMaxThumbWidth, 140.0f, dark);
    hover_text("Taille des vignettes (Ctrl + molette sur la liste)");
    ImGui::SameLine();
    paint_page_glyph(15.0f, 19.0f, glyph);
}

void page_picker_buttons(std::string_view confirm_label, bool can_confirm, PickerReport& report) {
    const std::string label(confirm_label);
    // Greys the button out while the reading is an error or empty. Enter in the range field does
    // not pass through here, so run_page_picker checks the reading again before it confirms.
    ImGui::BeginDisabled(!can_confirm);
    if (ImGui::Button(label.c_str())) report.confirm = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) report.cancel = true;
}

}  // namespace app
