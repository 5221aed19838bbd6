/*
 * Lays out and draws the page picker's cells, with its grid arithmetic kept in pure functions that
 * know nothing of the toolkit. For each cell, page_picker_rows places an invisible button that
 * takes the click and the hover, then draw_picker_cell paints over the same spot: image or
 * placeholder, selection or hover frame, page number. Painting goes straight to the window's draw
 * list, so layout depends only on the buttons and on the spacer that closes each row. The render
 * budget and the flag for postponed work are shared by all cells through PickerRows.
 */
#include "controls/thumbnail_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "view/page_textures.h"

namespace app {

namespace {

// Palette entries the grids use.
constexpr std::size_t kBorder = 3;
constexpr std::size_t kWeakText = 5;
constexpr std::size_t kAccent = 6;

constexpr float kLabelSize = 13.0f;
constexpr float kLabelBand = 26.0f;  // the page number's band under the thumbnail

// The opacity multiplies the colour's own alpha, rounded but not clamped, so it must stay within 0
// to 1: alpha 255 at 0.25 gives 64.
ImU32 colour(pdf::Rgba c, float opacity = 1.0f) {
    return IM_COL32(c.r, c.g, c.b, int(std::lround(c.a * opacity)));
}

struct Box {
    ImVec2 min;
    ImVec2 max;
    Box grown(float by) const { return {ImVec2(min.x - by, min.y - by), ImVec2(max.x + by, max.y + by)}; }
};

// The cell's thumbnail: the current one, else one rendered now while the budget lasts, else the
// stale one meanwhile; none while the page has no image. A page that could not be rendered is not
// tried again before the document or the size changes: it stays a placeholder.
const platform::Texture* cell_texture(const PickerRows& rows, std::size_t page) {
    return thumbnail_within_budget(*rows.doc, *rows.slots, page, rows.pixel_width, *rows.budget, *rows.more_to_render);
}

void draw_check_badge(ImDrawList* draw, ImVec2 centre, ImU32 accent) {
    draw->AddCircleFilled(centre, 9.0f, accent);
    const ImVec2 tick[] = {ImVec2(centre.x - 4.0f, centre.y + 0.5f), ImVec2(centre.x - 1.0f, centre.y + 3.5f),
                           ImVec2(centre.x + 4.5f, centre.y - 3.0f)};
    draw->AddPolyline(tick, 3, IM_COL32_WHITE, ImDrawFlags_None, 2.0f);
}

// Leaves the layout cursor alone. The hover state is passed in because it belongs to the button
// the caller has just submitted.
void draw_picker_cell(const PickerRows& rows, std::size_t page, ImVec2 thumb_top_left, bool hovered) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const PanelPalette& palette = *rows.palette;
    const float width = rows.thumb_width;

    // Starts as the whole box, which the placeholder and the frames use when there is no texture;
    // a texture shrinks it to the fitted image.
    Box image{thumb_top_left, ImVec2(thumb_top_left.x + width, thumb_top_left.y + rows.box_height)};
    if (const platform::Texture* texture = cell_texture(rows, page)) {
        const FittedImage fitted = fit_in_box(width, rows.box_height, texture->width(), texture->height());
        image.min = ImVec2(thumb_top_left.x + fitted.x, thumb_top_left.y + fitted.y);
        image.max = ImVec2(image.min.x + fitted.width, image.min.y + fitted.height);
        draw->AddImage(texture->imgui_id(), image.min, image.max);
    } else {
        draw->AddRectFilled(image.min, image.max, colour(palette[kBorder], 0.3f), 2.0f);
    }

    // The binary search relies on the selection being in ascending order; in an unsorted one,
    // selected pages could be missed.
    const bool selected = std::binary_search(rows.selection->begin(), rows.selection->end(), page);
    const ImU32 accent = colour(palette[kAccent]);
    if (selected) {
        draw->AddRectFilled(image.min, image.max, colour(palette[kAccent], 0.25f), 2.0f);
        const Box frame = image.grown(3.0f);
        draw->AddRect(frame.min, frame.max, accent, 4.0f, ImDrawFlags_None, 3.0f);
        draw_check_badge(draw, ImVec2(image.max.x - 12.0f, thumb_top_left.y + 12.0f), accent);
    } else if (hovered) {
        const Box frame = image.grown(3.0f);
        draw->AddRect(frame.min, frame.max, colour(palette[kBorder]), 4.0f, ImDrawFlags_None, 2.0f);
    }

    const std::string label = std::to_string(page + 1);
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(kLabelSize, FLT_MAX, 0.0f, label.c_str());
    // Centred under the box rather than under the fitted image, so the numbers of a row line up
    // whatever the pages' proportions.
    const ImVec2 centre(thumb_top_left.x + width * 0.5f, thumb_top_left.y + rows.box_height + kLabelBand * 0.5f);
    draw->AddText(font, kLabelSize, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f),
                  selected ? accent : colour(palette[kWeakText]), label.c_str());
}

}  // namespace

// n columns take n widths and n - 1 gaps; adding one gap to the available width turns that into a
// plain division. With 320 available, width 100 and gap 10, 330 / 110 gives 3.
std::size_t grid_columns(float available, float thumb_width, float gap) {
    const float columns = std::floor((available + gap) / (thumb_width + gap));
    // Also a negative or NaN width (a window narrower than its padding) keeps one column.
    return columns >= 1.0f ? std::size_t(columns) : 1;
}

// Rounds up so that a partly filled last row counts: 10 pages in 4 columns give 13 / 4 = 3. Zero
// columns give no rows instead of a division by zero.
std::size_t grid_rows(std::size_t pages, std::size_t columns) {
    return columns == 0 ? 0 : (pages + columns - 1) / columns;
}

// Needs at least one column, since columns - 1 is unsigned. Three columns of 100 with gaps of 10
// make a block of 320, so 350 available gives an offset of 15; a block wider than the space starts
// at 0.
float grid_first_column(float available, std::size_t columns, float thumb_width, float gap) {
    const float block = float(columns - 1) * gap + float(columns) * thumb_width;
    return std::max(0.0f, (available - block) * 0.5f);
}

// 120 points at 1.5 pixels each are 180 pixels, or 11.25 steps, rounded up to 12: 192 pixels. The
// clamp, made before the conversion to an integer, bounds the result to 16 to 16384.
std::uint32_t thumbnail_pixel_width(float thumb_width, float pixels_per_point) {
    const float steps = std::ceil(thumb_width * pixels_per_point / 16.0f);
    return 16 * std::uint32_t(std::clamp(steps, 1.0f, 1024.0f));
}

FittedImage fit_in_box(float box_width, float box_height, int pixel_width, int pixel_height) {
    // The inner maximum avoids dividing by a zero width, and the floor of 0.01 keeps the division
    // by ratio below valid for an image of no height.
    const float ratio = std::max(float(pixel_height) / float(std::max(pixel_width, 1)), 0.01f);
    float width = box_width;
    float height = box_width * ratio;
    // Too tall at full width: in a 100 × 140 box, a 200 × 400 image has ratio 2 and would be 200
    // high, so it becomes 70 × 140 with x = 15.
    if (height > box_height) {
        height = box_height;
        width = box_height / ratio;
    }
    return {(box_width - width) * 0.5f, 0.0f, width, height};
}

// Writes the clicked output only when a cell is activated, so a caller that keeps it between
// frames has to clear it itself.
void page_picker_rows(const PickerRows& rows) {
    const float available = ImGui::GetContentRegionAvail().x;
    const float first_x = grid_first_column(available, rows.columns, rows.thumb_width, kPickerGap);
    const bool shift = ImGui::GetIO().KeyShift;
    ImGui::PushID("page-picker");
    for (std::size_t row = rows.first_row; row < rows.end_row; ++row) {
        const ImVec2 row_top = ImGui::GetCursorScreenPos();
        for (std::size_t column = 0; column < rows.columns; ++column) {
            const std::size_t page = row * rows.columns + column;
            if (page >= rows.page_count) break;
            const ImVec2 thumb(row_top.x + first_x + float(column) * (rows.thumb_width + kPickerGap),
                               row_top.y + kPickerThumbTop);
            ImGui::SetCursorScreenPos(thumb);
            // Every cell's button has the same label; the page index on the ID stack is what tells
            // them apart.
            ImGui::PushID(int(page));
            if (ImGui::InvisibleButton("##page", ImVec2(rows.thumb_width, rows.box_height + kLabelBand))) {
                *rows.clicked = PageClick{page, shift};
            }
            const bool hovered = ImGui::IsItemHovered();
            ImGui::PopID();
            draw_picker_cell(rows, page, thumb, hovered);
        }
        // The row takes exactly its height, whatever its cells did with the cursor.
        ImGui::SetCursorScreenPos(row_top);
        // The spacer also moves the cursor to the next row, where the toolkit adds its item
        // spacing; that is why row_height leaves the spacing out.
        ImGui::Dummy(ImVec2(available, rows.row_height));
    }
    ImGui::PopID();
}

}  // namespace app
