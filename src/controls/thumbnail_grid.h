#pragma once
// Grids of page thumbnails: the arithmetic of the grid (columns, the centred block of cells, an
// image fitted into its box, the texture size) and the row closure of the page picker, which draws
// the rows a virtualised scroll area asks for and renders missing thumbnails within a per-frame
// budget.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "view/theme.h"
#include "pdf/document.h"
#include "view/page_view_state.h"

namespace app {

// Columns of thumbnails `thumb_width` wide with `gap` between them in `available` points; at
// least one.
std::size_t grid_columns(float available, float thumb_width, float gap);
// Rows for `pages` pages in `columns` columns.
std::size_t grid_rows(std::size_t pages, std::size_t columns);
// Offset of the first column from the row's left edge: the block of cells is centred.
float grid_first_column(float available, std::size_t columns, float thumb_width, float gap);
// The thumbnail texture's width in pixels: the thumbnail's width in pixels rounded up to a
// multiple of 16, so that a size changing within one step keeps the rendered textures.
std::uint32_t thumbnail_pixel_width(float thumb_width, float pixels_per_point);

// An image of `pixel_width` × `pixel_height` fitted into a box keeping its proportions: the box's
// full width when the image fits that way, else its full height; centred horizontally, from the
// box's top. Offsets and sizes in points from the box's top-left corner.
struct FittedImage {
    float x = 0, y = 0, width = 0, height = 0;
};
FittedImage fit_in_box(float box_width, float box_height, int pixel_width, int pixel_height);

// The page picker's geometry.
// A click on a page of the grid; Shift extends the choice.
struct PageClick {
    std::size_t page = 0;
    bool shift = false;
};

inline constexpr float kPickerGap = 10.0f;
inline constexpr float kPickerThumbTop = 4.0f;  // below the row's top
inline constexpr float kPickerBoxRatio = 1.414f;
inline constexpr float kPickerRowExtra = 40.0f;  // label band 26, spacing 10 and 4
inline constexpr int kPickerRenderBudget = 3;    // thumbnails rendered per frame

// What `page_picker_rows` needs and reports; owned by the caller for the call.
struct PickerRows {
    std::size_t first_row = 0;
    std::size_t end_row = 0;  // exclusive
    float row_height = 0;     // without the spacing between rows
    std::size_t columns = 1;
    float thumb_width = 0;    // W, points
    float box_height = 0;     // 1.414 W
    std::size_t page_count = 0;
    const Document* doc = nullptr;
    ThumbnailSlots* slots = nullptr;  // the picker's own
    std::uint32_t pixel_width = 0;
    int* budget = nullptr;            // decreased for each thumbnail rendered
    bool* more_to_render = nullptr;   // set when a thumbnail had to wait for a later frame
    const PanelPalette* palette = nullptr;
    const std::vector<std::size_t>* selection = nullptr;  // ascending
    std::optional<PageClick>* clicked = nullptr;           // output: the page clicked in this frame
};

// Draws the rows first_row … end_row − 1 of the picker's grid at the cursor, one full-width row
// each; a click (or keyboard activation) on a cell reports its page and whether Shift was held.
void page_picker_rows(const PickerRows& rows);

}  // namespace app
