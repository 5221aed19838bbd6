/*
 * Lays pages out as a scrolling grid of thumbnails and turns the mouse's work on them into one
 * result per frame. pages_panel copies the selection, sizes the grid, then handles a cell's input
 * before drawing it. Clicks and drags are not acted on inside the cells: they are left in
 * CellEvents and settled once the list's child window has closed. Panel state comes in const and
 * goes out through PagesPanelOutcome, so a change lasts into the next frame if the caller stores
 * it. The thumbnail cache is the exception, worked on in place.
 */
#include "controls/pages_panel.h"

// Index:
//   1. header and thumbnail cells
//   2. the grid: rows in view, scrolling, cell input
//   3. after the grid: rubber band, page drag and drop, ghost

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include "controls/icon_buttons.h"
#include "controls/im_colour.h"
#include "view/input_queries.h"
#include "controls/pages_grid.h"
#include "view/style.h"
#include "controls/thumbnail_grid.h"
#include "platform/input.h"
#include "view/page_layout.h"
#include "view/page_textures.h"
#include "view/pointer_cursor.h"
#include "view/view_utilities.h"

namespace app {

namespace {

// Positions in the PanelPalette the caller passes, so they must follow that palette's order.
constexpr std::size_t kText = 4;
constexpr std::size_t kAccent = 6;
constexpr std::size_t kHover = 8;
constexpr std::size_t kPlaceholder = 2;
constexpr std::size_t kBorder = 3;
// Thumbnails one frame may render; the count is shared by all cells drawn in that frame.
constexpr int kRenderBudget = 2;
// Auto-scroll works within this distance of the list's edges. The distance into the band is capped
// at kAutoScrollMax and multiplied by kAutoScrollRate, so a frame scrolls by at most 40 * 0.4 = 16
// points.
constexpr float kAutoScrollBand = 28.0f;
constexpr float kAutoScrollMax = 40.0f;
constexpr float kAutoScrollRate = 0.4f;
constexpr float kLabelSize = 13.0f;
constexpr float kShortLabelWidth = 80.0f;
const pdf::Rgba kViewFrame{234, 88, 12, 255};
// With at least this share of a page's width and height in the page view, the whole page counts
// as shown and its thumbnail gets no frame.
constexpr float kWholePageShown = 0.98f;

pdf::Rgba marker_colour(bool dark) { return dark ? pdf::Rgba{91, 156, 248, 255} : pdf::Rgba{37, 99, 235, 255}; }

// What the grid's cells reported in this frame.
struct CellEvents {
    // Carries the selection the click leads to. It is applied after the grid and replaces whatever
    // the draft selection holds by then.
    std::optional<ThumbnailClick> click;
    std::optional<std::uint64_t> go_to;
    std::optional<std::pair<std::uint64_t, std::string>> command;
    std::optional<std::uint64_t> drag_start;  // the page a drag started on
    // Read after the loop over the cells, to tell a press on empty space from a press on a
    // thumbnail.
    bool hovered = false;                     // the pointer is over a cell
};

// ============================================================================================
// 1. Header and thumbnail cells

// The part of `page` the page view showed in its last frame, when that is less than the whole page
// (the part its thumbnail frames and that a drag on the thumbnail moves).
std::optional<VisiblePart> framed_view_part(const PageViewState& page_view, std::uint64_t page) {
    // Both sides must reach the limit for the page to count as whole: a page seen at full width
    // but from 0.25 to 0.75 of its height is still framed. The first entry for the page decides.
    for (const VisiblePart& part : page_view.visible_parts) {
        if (part.page != page) continue;
        if (part.x1 - part.x0 >= kWholePageShown && part.y1 - part.y0 >= kWholePageShown) return std::nullopt;
        return part;
    }
    return std::nullopt;
}

// Paints from back to front: selection backdrop, image or placeholder, outline, view frame, label.
// `budget` and `waiting` are references because they run on from cell to cell, and `hovered` must
// come from this page's own button in cell_input.
void draw_cell(const PagesPanelLook& look, const std::vector<std::uint64_t>& selection, const PagesGrid& grid,
               std::size_t page, const PanelPalette& palette, const std::vector<std::uint64_t>& spread, int& budget,
               bool& waiting, std::uint32_t pixel_width, bool hovered) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ViewRect box = grid.box(page);
    // The binary search relies on `selection` being ascending; the spread is searched linearly, so
    // its order does not matter.
    const bool selected = std::binary_search(selection.begin(), selection.end(), page);
    const bool in_spread = std::find(spread.begin(), spread.end(), page) != spread.end();
    if (selected) {
        // Larger than the box, so a rim stays visible around the image painted over it.
        const ViewRect back = box.grown(3);
        draw->AddRectFilled(ImVec2(back.x0, back.y0), ImVec2(back.x1, back.y1), im_colour(palette[kAccent], 0.25f), 4.0f);
    }
    const platform::Texture* texture = thumbnail_within_budget(look.doc, look.thumbnails, page, pixel_width, budget,
                                                               waiting, look.page_view.frame);
    // Starts as the whole box, so the view frame below has a rectangle to be measured against
    // while the texture is not there yet.
    ViewRect image = box;
    if (texture != nullptr) {
        const FittedImage fit = fit_in_box(box.width(), box.height(), texture->width(), texture->height());
        image = {box.x0 + fit.x, box.y0 + fit.y, box.x0 + fit.x + fit.width, box.y0 + fit.y + fit.height};
        // Centred vertically too: the box is taller than a landscape page.
        const float dy = (box.height() - fit.height) / 2 - fit.y;
        // The top of `image` already includes fit.y, which is why dy subtracts it. With a box 140
        // high, a fitted height of 80 and fit.y 10, dy is 20: the image starts 30 below the box's
        // top and leaves 30 beneath it.
        image = image.moved(0, dy);
        draw->AddImage(texture->imgui_id(), ImVec2(image.x0, image.y0), ImVec2(image.x1, image.y1));
        // A white page on a light panel needs its edge drawn.
        draw->AddRect(ImVec2(image.x0, image.y0), ImVec2(image.x1, image.y1), im_colour(palette[kBorder]));
    } else {
        draw->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), im_colour(palette[kPlaceholder]));
        draw->AddRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), im_colour(palette[kBorder]));
    }
    // The spread's outline wins over the hover outline, so a page on show keeps its accent colour
    // under the pointer.
    if (in_spread) {
        draw->AddRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), im_colour(palette[kAccent]), 0, 0, 2.0f);
    } else if (hovered) {
        draw->AddRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), im_colour(palette[kHover]), 0, 0, 2.0f);
    }
    // The part is in fractions of the page, so it is scaled by the image and not by the box: 0.25
    // to 0.75 on an image 80 wide starting at x 100 gives 120 to 160.
    if (const auto part = framed_view_part(look.page_view, page)) {
        const ImVec2 a(image.x0 + part->x0 * image.width(), image.y0 + part->y0 * image.height());
        const ImVec2 b(image.x0 + part->x1 * image.width(), image.y0 + part->y1 * image.height());
        draw->AddRectFilled(a, b, im_colour(kViewFrame, 46.0f / 255.0f));
        draw->AddRect(a, b, im_colour(kViewFrame), 0, 0, 1.5f);
        // The frame can be taken and moved: the page view follows it.
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        // `hovered` is tested as well as the rectangle, so the cursor stays as it is when
        // something else covers the cell.
        if (hovered && pointer.x >= a.x && pointer.x <= b.x && pointer.y >= a.y && pointer.y <= b.y) {
            ImGui::SetMouseCursor(imgui_cursor(PointerCursor::Grab));
        }
    }
    // Pages count from zero inside and from one on screen: page 0 reads "1" on a thumbnail 79 wide
    // and "Page 1" from 80 on.
    const std::string label = grid.thumb_width < kShortLabelWidth ? fmt::format("{}", page + 1)
                                                                  : fmt::format("Page {}", page + 1);
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(kLabelSize, FLT_MAX, 0, label.c_str());
    draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(box.centre_x() - size.x / 2, box.y1 + 3),
                  im_colour(palette[in_spread ? kAccent : kText]), label.c_str());
}

// The pointer as a fraction of the thumbnail image of `page`.
ViewPoint normalised_in_box(const PagesGrid& grid, std::uint64_t page, ImVec2 pointer) {
    // Clamping lets a drag run past the thumbnail and hold at its edge: in a box 80 wide starting
    // at x 100, a pointer at 140 gives 0.5 and one at 200 gives 1.
    const ViewRect box = grid.box(page);
    return {std::clamp((pointer.x - box.x0) / box.width(), 0.0f, 1.0f),
            std::clamp((pointer.y - box.y0) / box.height(), 0.0f, 1.0f)};
}

// Must run just before draw_cell for the same page: the caller's IsItemHovered refers to the
// button submitted here, and a right click may empty the selection that draw_cell then paints.
void cell_input(const PagesPanelLook& look, PageSelectionDraft& selection, const PagesGrid& grid, std::uint64_t page,
                CellEvents& events, float pixels_per_point) {
    const ViewRect area = grid.area(page);
    ImGui::SetCursorScreenPos(ImVec2(area.x0, area.y0));
    // Keeps the button and its menu apart from those of other pages, which use the same two names.
    ImGui::PushID(static_cast<int>(page));
    ImGui::InvisibleButton("cell", ImVec2(area.width(), area.height()),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    const bool hovered = ImGui::IsItemHovered();
    events.hovered = events.hovered || hovered;
    const ImGuiIO& io = ImGui::GetIO();
    // Drags known from earlier frames. While one is under way, a cell reports neither a click nor
    // another drag.
    const bool dragging = look.panel.page_drag || look.thumbnail_drag;
    const bool selected = std::binary_search(selection.pages.begin(), selection.pages.end(), page);
    // A click counts on release, since a press may still grow into a drag. The button takes both
    // mouse buttons and is deactivated by either, so the left release is asked for explicitly; a
    // press that went past the drag threshold is no click.
    if (ImGui::IsItemDeactivated() && hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
        !ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left) && !dragging) {
        events.click = click_thumbnail(selection.pages, selection.anchor, look.current_page, page, io.KeyCtrl, io.KeyShift);
        if (events.click->go_to) events.go_to = page;
    }
    // A right click outside the selection drops it, so the menu does not act on pages selected
    // elsewhere. On a selected page the selection stays and the menu is for all of it.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right) && !selected) {
        selection.pages.clear();
        selection.anchor.reset();
    }
    // The button stays active while held, so the page reported is the one that was pressed, even
    // if the pointer has left its cell by the time the threshold is passed.
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left) && !dragging) {
        events.drag_start = page;
    }
    if (ImGui::BeginPopupContextItem("thumbnail-menu")) {
        const bool in_selection = std::binary_search(selection.pages.begin(), selection.pages.end(), page);
        if (auto chosen = thumbnail_context_menu(in_selection, selection.pages, look.copied_pages, look.icons, look.dark,
                                                 pixels_per_point)) {
            // The page goes along with the entry because the identifier alone does not say whose
            // menu was open.
            events.command = std::make_pair(page, std::move(*chosen));
        }
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

// ============================================================================================
// 2. The grid

void keep_current_page_visible(std::uint64_t current_page, std::optional<PagesPanelState::ScrollKey>& scroll_key,
                               const PagesGrid& grid, float visible_height) {
    // Columns and width are part of the key because a change in either moves the current page to
    // another place in the list.
    const PagesPanelState::ScrollKey key{current_page, grid.columns, grid.thumb_width};
    // With an unchanged key the list is left where the user scrolled it.
    if (scroll_key == key) return;
    scroll_key = key;
    // Integer division comes before the cast: page 7 in 3 columns is in row 2, whose top is at 300
    // for a pitch of 150.
    const float row_top = float(current_page / grid.columns) * grid.pitch;
    const float offset = ImGui::GetScrollY();
    if (row_top >= offset && row_top + grid.row_height() <= offset + visible_height) return;
    // Puts the row in the middle: a top at 300, a row 140 high and a view of 500 scroll to 300 -
    // 180 = 120. Rows near the start would give a negative offset, hence the floor of 0.
    ImGui::SetScrollY(std::max(row_top - (visible_height - grid.row_height()) / 2, 0.0f));
}

// Scrolls the list while dragged pages are held near its top or bottom edge; true while it does.
bool auto_scroll(const PagesPanelState& panel, ImVec2 pointer, float top, float bottom, float left, float right) {
    // There is no test on the pointer's height, so scrolling goes on when it is held above or
    // below the list.
    if (!panel.page_drag || panel.rubber_band || pointer.x < left || pointer.x > right) return false;
    float d = 0;
    // The sign gives the direction: with the top at 100 and the pointer at 110, d is 110 - 128 =
    // -18, which scrolls up by 7.2 a frame.
    if (pointer.y < top + kAutoScrollBand) d = pointer.y - (top + kAutoScrollBand);
    if (pointer.y > bottom - kAutoScrollBand) d = pointer.y - (bottom - kAutoScrollBand);
    if (d == 0) return false;
    d = std::clamp(d, -kAutoScrollMax, kAutoScrollMax);
    // Only the lower limit is set here; ImGui holds the offset to the end of the content.
    // Returning true asks for another frame, so scrolling continues under a still pointer.
    ImGui::SetScrollY(std::max(ImGui::GetScrollY() + kAutoScrollRate * d, 0.0f));
    return true;
}

// ============================================================================================
// 3. After the grid

// Where the pages dragged went when the button was released at the pointer.
PageDrop drop_place_of(const pdf::PageDragState& drag, const TabBarState& tab_bar, std::optional<platform::Point> pointer,
                       const PagesGrid& grid, const ViewRect& list, std::uint64_t& index) {
    // `index` is written only when the result is At; the other results leave it alone. The tab
    // strip is tested before the list.
    if (!pointer) return PageDrop::Nowhere;
    const ViewPoint at{pointer->x, pointer->y};
    const ScreenRect& strip = tab_bar.rect;
    if (tab_bar.shown && at.x >= strip.left && at.x <= strip.right && at.y >= strip.top && at.y <= strip.bottom) {
        // Hovering a tab is the tab strip's.
        return tab_bar.dragged_pages_over_tab ? PageDrop::Nowhere : PageDrop::NewTab;
    }
    if (!list.contains(at.x, at.y)) return PageDrop::Nowhere;
    // Extracted pages skip this test: the order they had in the document does not restrict where
    // they go.
    if (!drag.extracted && !consecutive_pages(drag.pages)) return PageDrop::NotContiguous;
    const auto place = drop_place(grid, at, drag.pages, drag.extracted.has_value());
    if (!place) return PageDrop::Nowhere;
    index = place->index;
    return PageDrop::At;
}

// Uses the foreground draw list, so the label is neither clipped by the list nor hidden behind
// other panels as it follows the pointer.
void draw_ghost(const pdf::PageDragState& drag, ImVec2 pointer, bool dark) {
    // Extracted pages are counted as at least one, so the label does not read "0 pages" when their
    // list is empty.
    const std::size_t count = drag.extracted ? std::max<std::size_t>(drag.pages.size(), 1) : drag.pages.size();
    const std::string text = count == 1 ? "1 page" : fmt::format("{} pages", count);
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(kLabelSize, FLT_MAX, 0, text.c_str());
    const ImVec2 min(pointer.x + 14, pointer.y + 14);
    draw->AddRectFilled(min, ImVec2(min.x + size.x + 16, min.y + size.y + 10), im_colour(marker_colour(dark)), 6.0f);
    draw->AddText(ImGui::GetFont(), kLabelSize, ImVec2(min.x + 8, min.y + 5), IM_COL32_WHITE, text.c_str());
}

}  // namespace

void thumb_size_slider(float& width, bool dark) {
    const pdf::Rgba glyph = dark ? pdf::Rgba{201, 209, 220, 255} : pdf::Rgba{69, 75, 85, 255};
    // Items of different heights are centred on this row by setting the cursor for each: 7 points
    // down for the 16-point glyph, 5 for the slider, 0.5 for the 29-point glyph.
    const float row = 30.0f;
    const ImVec2 start = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(start.x, start.y + (row - 16) / 2));
    paint_page_glyph(12, 16, glyph);
    ImGui::SameLine();
    ImGui::SetCursorPosY(start.y + (row - 20) / 2);
    // The slider takes the room left after a fixed reserve and two spacings: 200 points available
    // with a spacing of 8 give 200 - 34 - 16 = 150. In a narrow panel it keeps 40.
    thin_slider("thumbnail-size", width, kMinThumbnailWidth, kMaxThumbnailWidth,
                std::max(ImGui::GetContentRegionAvail().x - 34 - 2 * ImGui::GetStyle().ItemSpacing.x, 40.0f), dark);
    width = std::clamp(width, kMinThumbnailWidth, kMaxThumbnailWidth);
    hover_text("Taille des vignettes (Ctrl + molette sur la liste)");
    ImGui::SameLine();
    ImGui::SetCursorPosY(start.y + (row - 29) / 2);
    paint_page_glyph(22, 29, glyph);
    // Starts what follows exactly one row below, whatever height the items reported.
    ImGui::SetCursorPos(ImVec2(start.x, start.y + row));
}

std::optional<std::string> thumbnail_context_menu(bool page_selected, const std::vector<std::uint64_t>& selection,
                                                  std::optional<std::uint64_t> clipboard_pages, Icons& icons,
                                                  bool dark, float pixels_per_point) {
    std::optional<std::string> chosen;
    // The loop runs on after a choice, so the remaining entries are still drawn in that frame.
    for (const ThumbnailMenuEntry& entry : thumbnail_menu_entries(page_selected, selection.size(), clipboard_pages)) {
        if (entry.id == "sep") {
            ImGui::Separator();
            continue;
        }
        if (menu_item_button(icons, dark, pixels_per_point, entry.icon, entry.label, {})) {
            chosen = entry.id;
            ImGui::CloseCurrentPopup();
        }
    }
    return chosen;
}

// Call once a frame inside the window that holds the tab. The order of the steps matters: the
// width fixes the grid, the grid places the cells, the cells may change the selection, and drags
// are judged on the selection that results.
PagesPanelOutcome pages_panel(const PagesPanelLook& look, const platform::FrameInput& input,
                              const PanelPalette& palette) {
    PagesPanelOutcome outcome;
    const PagesPanelState& panel = look.panel;
    const std::size_t count = look.doc.page_count();
    // Asked before the list's child window opens; the flag makes a pointer over that child count
    // too.
    const bool panel_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    // The selection as this frame leaves it: a click, a rubber band or a right click change it,
    // and what follows in the frame reads it changed.
    PageSelectionDraft selection = look.selection;

    outcome.thumbnail_width = panel.thumbnail_width;
    thumb_size_slider(outcome.thumbnail_width, look.dark);
    if (panel_hovered) outcome.thumbnail_width = zoomed_thumbnail_width(outcome.thumbnail_width, input_zoom_factor(input));
    // These start from the stored state, so the caller can write them back even when the list is
    // not drawn this frame.
    outcome.scroll_key = panel.scroll_key;
    outcome.rubber_band = panel.rubber_band;
    outcome.grid_record = panel.grid_record;

    const float w = outcome.thumbnail_width;
    const std::uint32_t pixel_width = thumbnail_pixel_width(w, input.pixels_per_point);
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    CellEvents events;
    bool waiting = false;  // thumbnails in view left for later frames
    // Stays empty when BeginChild reports nothing to draw; the drag handling below tests it for
    // that reason.
    std::optional<PagesGrid> grid;
    ViewRect list;

    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    if (ImGui::BeginChild("pages-scroll", ImVec2(0, 0), false)) {
        const ImVec2 origin = ImGui::GetCursorScreenPos();  // the content's top-left, scrolled
        const float available = ImGui::GetContentRegionAvail().x;
        const float visible_height = ImGui::GetWindowHeight();
        const ImVec2 window_pos = ImGui::GetWindowPos();
        list = {window_pos.x, window_pos.y, window_pos.x + ImGui::GetWindowWidth(), window_pos.y + visible_height};
        const float pitch = w * kPagesAreaRatio + kPagesRowExtra + ImGui::GetStyle().ItemSpacing.y;
        grid = lay_out_pages_grid(origin.x, origin.y, available, pitch, w, count);
        // Called before keep_current_page_visible, whose scroll request replaces this one if the
        // current page or the grid has changed.
        outcome.repaint |= auto_scroll(panel, pointer, list.y0, list.y1, list.x0, list.x1);
        keep_current_page_visible(look.current_page, outcome.scroll_key, *grid, visible_height);

        const std::size_t rows = grid_rows(count, grid->columns);
        // A scroll requested above takes effect when the child next begins, so this offset still
        // agrees with `origin`.
        const float scroll = ImGui::GetScrollY();
        // Rows in view, end excluded: a scroll of 450, a pitch of 150 and a height of 500 give row
        // 3 up to min(rows, 8), one row more than is seen. The floor of 0 comes before the cast
        // because a negative float has no defined unsigned value.
        const std::size_t first_row = std::size_t(std::max(std::floor(scroll / pitch), 0.0f));
        const std::size_t end_row = std::min(rows, std::size_t(std::ceil((scroll + visible_height) / pitch)) + 1);
        const std::vector<std::uint64_t> spread = spread_pages(layout_flags(look.page_layout), count, look.current_page);
        // The pages panel is drawn before the page view: while the view has not rendered a page of
        // this document yet, the thumbnails wait a frame rather than hold the first page back.
        int budget = look.view_rendered ? kRenderBudget : 0;
        // The last row may be short, so `count` limits the loop too: 20 pages in 3 columns end at
        // page 19, not 20.
        for (std::size_t page = first_row * grid->columns; page < std::min(count, end_row * grid->columns); ++page) {
            cell_input(look, selection, *grid, page, events, input.pixels_per_point);
            draw_cell(look, selection.pages, *grid, page, palette, spread, budget, waiting, pixel_width,
                      ImGui::IsItemHovered());
        }
        trim_thumbnails(look.thumbnails, kThumbnailBudget, look.page_view.frame);
        // The content's full height, so that the scroll bar covers every row.
        ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + float(rows) * pitch));
        // The empty item is what extends the content; moving the cursor alone does not do it.
        ImGui::Dummy(ImVec2(1, 0));

        // Empty space: a press there starts a rubber band (a plain click empties the selection).
        const ImGuiIO& io = ImGui::GetIO();
        if (ImGui::IsWindowHovered() && !events.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            std::vector<std::uint64_t> base;
            if (io.KeyCtrl || io.KeyShift) base = selection.pages;
            // The start is kept relative to the content, so it stays with the pages when the list
            // scrolls: a press at y 400 with the origin at 100 stores 300, and is at 350 on screen
            // once the origin is 50.
            outcome.rubber_band = PagesPanelState::RubberBand{pointer.x, pointer.y - origin.y, base};
        }
        if (outcome.rubber_band) {
            const PagesPanelState::RubberBand& band = *outcome.rubber_band;
            const ViewPoint start{band.x, band.y + origin.y};
            // Worked out afresh from `base` in each frame, so pages the band no longer touches
            // drop out again.
            selection.pages = rubber_band_selection(*grid, start, {pointer.x, pointer.y}, band.base);
            if (!selection.pages.empty()) selection.anchor = selection.pages.back();
            const ImVec2 a(std::min(start.x, pointer.x), std::min(start.y, pointer.y));
            const ImVec2 b(std::max(start.x, pointer.x), std::max(start.y, pointer.y));
            ImDrawList* draw = ImGui::GetWindowDrawList();
            draw->AddRectFilled(a, b, im_colour(palette[kAccent], 0.15f));
            draw->AddRect(a, b, im_colour(palette[kAccent]), 0, 0, 1.0f);
            // Done last, so the frame of the release still selects with the final rectangle.
            // `band` refers into this optional and must not be read after the reset.
            if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) outcome.rubber_band.reset();
            outcome.repaint = true;
        }

        // The drop marker while pages are dragged over the list.
        if (panel.page_drag && list.contains(pointer.x, pointer.y)) {
            if (auto place = drop_place(*grid, {pointer.x, pointer.y}, panel.page_drag->pages,
                                        panel.page_drag->extracted.has_value())) {
                const ViewRect& m = place->marker;
                ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(m.x0, m.y0), ImVec2(m.x1, m.y1),
                                                          im_colour(marker_colour(look.dark)), 2.0f);
            }
        }
        // Adding the scroll offset cancels the list's scrolling, so records from frames scrolled
        // differently can be compared.
        outcome.grid_record = PagesPanelState::GridRecord{grid->left, grid->top + ImGui::GetScrollY(), pitch};
    }
    // ImGui wants EndChild even when BeginChild returned false.
    ImGui::EndChild();
    ImGui::PopStyleVar();

    // Cell presses and drags.
    if (events.click) {
        selection = {events.click->selection, events.click->anchor};
        outcome.clicked = true;
    }
    // The drags as this frame leaves them: one may start now.
    std::optional<pdf::PageDragState> started_drag;
    std::optional<ThumbnailGrab> thumbnail_drag = look.thumbnail_drag;
    if (events.drag_start && grid) {
        const std::uint64_t page = *events.drag_start;
        // A drag on a selected page takes the whole selection along; one on any other page empties
        // the selection and moves the page view instead.
        if (std::binary_search(selection.pages.begin(), selection.pages.end(), page)) {
            outcome.start_page_drag = true;
            started_drag = pdf::PageDragState{selection.pages, std::nullopt};
        } else {
            selection.pages.clear();
            selection.anchor.reset();
            // The press point, against the frame of what the page view shows of this page.
            const ImVec2 press = ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left];
            const ViewPoint at = normalised_in_box(*grid, page, press);
            ViewPoint grab{0, 0};
            if (const auto part = framed_view_part(look.page_view, page);
                part && at.x >= part->x0 && at.x <= part->x1 && at.y >= part->y0 && at.y <= part->y1) {
                // Keeps the frame from jumping to the pointer: a part from 0.2 to 0.6 pressed at
                // 0.5 gives a grab of 0.1, so a pointer at 0.7 centres the view on 0.6. A press
                // outside the frame leaves 0, and the view centres on the pointer.
                grab = {at.x - (part->x0 + part->x1) / 2, at.y - (part->y0 + part->y1) / 2};
            }
            thumbnail_drag = ThumbnailGrab{page, grab.x, grab.y};
            outcome.start_thumbnail_drag = thumbnail_drag;
        }
    }
    if (thumbnail_drag && grid) {
        // The frame that ends the drag sends no view_drag, so the view stays where the previous
        // frame put it.
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) || !thumbnail_drag->page) {
            outcome.end_thumbnail_drag = true;
        } else {
            const std::uint64_t page = *thumbnail_drag->page;
            const ViewPoint at = normalised_in_box(*grid, page, pointer);
            outcome.view_drag = std::make_pair(page, ViewPoint{at.x - thumbnail_drag->grab_x, at.y - thumbnail_drag->grab_y});
            ImGui::SetMouseCursor(imgui_cursor(PointerCursor::Grabbing));
            outcome.repaint = true;
        }
    }
    // A drag started in this frame comes first, since panel.page_drag does not hold it yet.
    const pdf::PageDragState* drag = started_drag ? &*started_drag : panel.page_drag ? &*panel.page_drag : nullptr;
    if (drag != nullptr) {
        outcome.repaint = true;
        if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            draw_ghost(*drag, pointer, look.dark);
        } else if (grid) {
            outcome.drop = drop_place_of(*drag, look.tab_bar, input.pointer, *grid, list, outcome.drop_index);
        } else {
            // Without a grid the drop is still reported, so the caller learns that the drag is
            // over.
            outcome.drop = PageDrop::Nowhere;
        }
    }
    // Left empty when nothing changed. A click that leads to the same pages and anchor therefore
    // sets `clicked` without a selection.
    if (selection != look.selection) outcome.selection = std::move(selection);
    outcome.go_to = events.go_to;
    outcome.command = std::move(events.command);
    // Thumbnails still to render: the next frame renders the next two without waiting.
    outcome.continue_work = waiting;
    return outcome;
}

}  // namespace app
