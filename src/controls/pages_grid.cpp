/*
 * Computes where page thumbnails lie and what pointer gestures on them mean, without drawing
 * anything. `lay_out_pages_grid` fixes the columns and origin for a frame, and the drop and rubber
 * band functions then work from the resulting grid, so their points must use the same coordinates.
 * Drops resolve to an insertion index first and to a marker second. Clicks and menus need no
 * geometry: they work on page indices and return new values, leaving their inputs unchanged.
 */
#include "controls/pages_grid.h"

#include <algorithm>
#include <cmath>

#include "controls/thumbnail_grid.h"

#include <fmt/format.h>

namespace app {

namespace {

constexpr float kMarkerThickness = 3.0f;
constexpr float kMarkerOffset = 4.0f;       // from the neighbouring box
constexpr float kEndMarkerBelow = 20.0f;    // one column: the end bar under the last box

}  // namespace

// Pages fill rows from left to right, so `columns` must not be zero. With 3 columns, page 5 is in
// row 1, column 2: at width 104 its left edge is `left` + 224.
ViewRect PagesGrid::box(std::size_t page) const {
    const std::size_t row = page / columns;
    const std::size_t column = page % columns;
    const float x = left + float(column) * (thumb_width + kPagesGap);
    const float y = top + float(row) * pitch + kPagesGap;
    return {x, y, x + thumb_width, y + thumb_width * kPagesBoxRatio};
}

// Slightly taller than the box: at width 104 it is about 150 points high against 147.
ViewRect PagesGrid::area(std::size_t page) const {
    ViewRect r = box(page);
    r.y1 = r.y0 + thumb_width * kPagesAreaRatio;
    return r;
}

PagesGrid lay_out_pages_grid(float area_left, float top, float available, float pitch, float thumb_width,
                             std::size_t pages) {
    PagesGrid grid;
    grid.thumb_width = thumb_width;
    grid.columns = grid_columns(available, thumb_width, kPagesGap);
    grid.left = area_left + grid_first_column(available, grid.columns, thumb_width, kPagesGap);
    grid.top = top;
    grid.pitch = pitch;
    grid.pages = pages;
    return grid;
}

// Needs at least one column and a non-zero pitch; `drop_place` checks the columns before calling.
// The result is an insertion index from 0 to `pages`, counted with the dragged pages still in
// place.
std::size_t drop_index(const PagesGrid& grid, ViewPoint point) {
    const float row = std::max(std::floor((point.y - grid.top) / grid.pitch), 0.0f);
    // The offset is half the gap, so the space between two columns is split in the middle. At
    // width 104, x = `left` + 107 still belongs to column 0 and `left` + 108 to column 1. Points
    // left of the grid clamp to column 0.
    const float column = std::max(std::floor((point.x - grid.left + kMarkerOffset) / (grid.thumb_width + kPagesGap)), 0.0f);
    const std::size_t c = grid.columns;
    const std::size_t index = std::min<std::size_t>(c - 1, std::size_t(column)) + c * std::size_t(row);
    if (index >= grid.pages) return grid.pages;
    const ViewRect box = grid.box(index);
    // In a single column the halves are upper and lower, measured on the whole row with its label;
    // with several columns they are left and right of the box's centre.
    if (c == 1) {
        const float row_top = grid.top + float(index) * grid.pitch;
        return point.y > row_top + grid.row_height() / 2 ? index + 1 : index;
    }
    return point.x > box.centre_x() ? index + 1 : index;
}

std::optional<DropPlace> drop_place(const PagesGrid& grid, ViewPoint point, const std::vector<std::uint64_t>& dragged,
                                    bool carried) {
    if (grid.pages == 0 || grid.columns == 0) return std::nullopt;
    const std::size_t index = drop_index(grid, point);
    // Carried bytes skip both tests, and `dragged` is then not read.
    if (!carried) {
        // Also rejects an empty list, which `front()` below relies on.
        if (!consecutive_pages(dragged)) return std::nullopt;
        const std::uint64_t start = dragged.front();
        // For pages 3 and 4, the indices 3, 4 and 5 leave the order as it is; 2 and 6 are real
        // moves.
        if (index >= start && index <= start + dragged.size()) return std::nullopt;
    }
    DropPlace place{index, {}};
    const float w = grid.thumb_width;
    // No box exists at the end index, so the marker is placed from the last page; the early return
    // for zero pages keeps `pages - 1` from wrapping around.
    if (index >= grid.pages) {
        const ViewRect last = grid.box(grid.pages - 1);
        if (grid.columns >= 2) {
            const float x = last.x1 + kMarkerOffset - kMarkerThickness / 2;
            place.marker = {x, last.y0, x + kMarkerThickness, last.y1};
        } else {
            place.marker = {last.x0, last.y1 + kEndMarkerBelow, last.x1, last.y1 + kEndMarkerBelow + kMarkerThickness};
        }
    } else if (grid.columns == 1) {
        const ViewRect box = grid.box(index);
        place.marker = {box.x0, box.y0 - kMarkerOffset - kMarkerThickness, box.x0 + w, box.y0 - kMarkerOffset};
    } else {
        const ViewRect box = grid.box(index);
        // Centres the bar 4 points before the box, in the middle of the gap. It covers 5.5 to 2.5
        // points left of the edge, the same place as a bar drawn after the preceding box in the
        // row.
        const float x = box.x0 - kMarkerOffset - kMarkerThickness / 2;
        place.marker = {x, box.y0, x + kMarkerThickness, box.y1};
    }
    return place;
}

bool consecutive_pages(const std::vector<std::uint64_t>& pages) {
    if (pages.empty()) return false;
    for (std::size_t i = 1; i < pages.size(); ++i) {
        if (pages[i] != pages[0] + i) return false;
    }
    return true;
}

std::vector<std::uint64_t> rubber_band_selection(const PagesGrid& grid, ViewPoint a, ViewPoint b,
                                                 const std::vector<std::uint64_t>& base) {
    // Ordering the corners lets the band be dragged in any direction.
    const ViewRect band{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    std::vector<std::uint64_t> selection = base;
    if (grid.columns == 0 || grid.pitch <= 0) return selection;
    // Only the rows the band crosses.
    const float first = std::max(std::floor((band.y0 - grid.top) / grid.pitch), 0.0f);
    // A band above the grid clamps to row 0, where the overlap test below rejects it.
    const float last = std::max(std::floor((band.y1 - grid.top) / grid.pitch), 0.0f);
    for (std::size_t row = std::size_t(first); row <= std::size_t(last); ++row) {
        for (std::size_t column = 0; column < grid.columns; ++column) {
            const std::size_t page = row * grid.columns + column;
            if (page >= grid.pages) break;
            const ViewRect area = grid.area(page);
            // A band of no width still touches what it lies on.
            if (band.x0 <= area.x1 && area.x0 <= band.x1 && band.y0 <= area.y1 && area.y0 <= band.y1) {
                selection.push_back(page);
            }
        }
        // Ends the loop once a row starts past the last page, however far down the band reaches.
        if (row * grid.columns >= grid.pages) break;
    }
    // `unique` removes only adjacent repeats, so the sort must come first; `base` may already
    // contain pages the band touches.
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    return selection;
}

float zoomed_thumbnail_width(float width, float factor) {
    // A factor this close to 1 returns the width as given, without clamping; a NaN factor does
    // too. Otherwise 200 × 1.2 = 240 is held to 220.
    if (!(std::abs(factor - 1.0f) > 0.001f)) return width;
    return std::clamp(width * factor, kMinThumbnailWidth, kMaxThumbnailWidth);
}

// `selection` must be ascending, as the binary searches depend on it, and the result stays
// ascending. Maj is tested first, so Ctrl with Maj acts as Maj.
ThumbnailClick click_thumbnail(const std::vector<std::uint64_t>& selection, std::optional<std::uint64_t> anchor,
                               std::uint64_t current_page, std::uint64_t page, bool ctrl, bool shift) {
    ThumbnailClick out{selection, anchor, false};
    const bool selected = std::binary_search(selection.begin(), selection.end(), page);
    if (shift) {
        const std::uint64_t from = anchor.value_or(current_page);
        // With anchor 2 and a click on page 5, pages 2 to 5 join the existing selection. The
        // anchor then moves to 5, where the next range starts.
        for (std::uint64_t p = std::min(from, page); p <= std::max(from, page); ++p) out.selection.push_back(p);
        std::sort(out.selection.begin(), out.selection.end());
        out.selection.erase(std::unique(out.selection.begin(), out.selection.end()), out.selection.end());
        out.anchor = page;
    } else if (ctrl) {
        if (selected) {
            out.selection.erase(std::find(out.selection.begin(), out.selection.end(), page));
        } else {
            // Inserting at the upper bound keeps the order without sorting again.
            out.selection.insert(std::upper_bound(out.selection.begin(), out.selection.end(), page), page);
        }
        out.anchor = page;
    } else if (!selected) {
        out.selection = {page};
        out.anchor = page;
    } else {
        // Clicking page 4 when only 4 is selected empties the selection; with 4 and 7 selected,
        // both stay. The anchor is kept in either case.
        if (selection.size() == 1) out.selection.clear();
        out.go_to = true;
    }
    return out;
}

std::vector<ThumbnailMenuEntry> thumbnail_menu_entries(bool page_selected, std::size_t selected_count,
                                                       std::optional<std::uint64_t> clipboard_pages) {
    const ThumbnailMenuEntry sep{"sep", "", ""};
    // A click outside the selection gets the page menu, however many pages are selected. The
    // `_sel` identifiers tell the caller which menu an equal label such as "Copier" came from.
    if (page_selected && selected_count >= 2) {
        return {{"extract_sel", fmt::format("Extraire {} pages…", selected_count), "download"},
                {"tab_sel", "Extraire dans un nouvel onglet", "file-plus"},
                sep,
                {"copy_sel", "Copier", "copy"},
                {"cut_sel", "Couper", "cut"},
                sep,
                {"delete_sel", fmt::format("Supprimer {} pages", selected_count), "trash"}};
    }
    std::vector<ThumbnailMenuEntry> entries{{"goto", "Aller à la page", "page"},
                                            sep,
                                            {"rotate_cw", "Faire pivoter à droite", "rotate-cw"},
                                            {"rotate_ccw", "Faire pivoter à gauche", "rotate-ccw"},
                                            {"duplicate", "Dupliquer", "duplicate"},
                                            {"move_up", "Monter", "move-up"},
                                            {"move_down", "Descendre", "move-down"},
                                            sep,
                                            {"copy", "Copier", "copy"},
                                            {"cut", "Couper", "cut"}};
    // An absent count and a count of zero both leave out the paste entries. One page gives "Coller
    // avant", three give "Coller 3 pages avant".
    if (clipboard_pages && *clipboard_pages > 0) {
        const bool one = *clipboard_pages == 1;
        entries.push_back({"paste_before", one ? "Coller avant" : fmt::format("Coller {} pages avant", *clipboard_pages), "paste"});
        entries.push_back({"paste_after", one ? "Coller après" : fmt::format("Coller {} pages après", *clipboard_pages), "paste"});
    }
    // Added last so that the separator follows the paste entries when they exist and "Couper" when
    // they do not.
    entries.insert(entries.end(), {sep,
                                   {"extract", "Extraire cette page…", "download"},
                                   {"tab", "Extraire dans un nouvel onglet", "file-plus"},
                                   {"delete", "Supprimer", "trash"}});
    return entries;
}

}  // namespace app
