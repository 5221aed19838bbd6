#pragma once
// The geometry of the pages panel's grid, apart from drawing: where each thumbnail lies, which
// place a drop at a point means and where its marker goes, which pages a rubber band touches, and
// whether dragged pages can be moved at all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/page_view_state.h"

namespace app {

inline constexpr float kPagesGap = 8.0f;
inline constexpr float kPagesBoxRatio = 1.414f;          // box height ÷ width
inline constexpr float kPagesAreaRatio = 1.4423077f;      // a cell's sensing height ÷ width
inline constexpr float kPagesRowExtra = 32.0f;            // 8 above, 18 label, 6 below
inline constexpr float kMinThumbnailWidth = 48.0f;
inline constexpr float kMaxThumbnailWidth = 220.0f;

// The grid as one frame lays it out; points, y from the grid's top in the scrolled content or on
// screen alike (the caller picks one frame of reference for all its points).
struct PagesGrid {
    float left = 0;        // the first column's left edge
    float top = 0;         // the first row's top
    float pitch = 0;       // row height plus the spacing between rows
    float thumb_width = 104;
    std::size_t columns = 1;
    std::size_t pages = 0;

    float row_height() const { return thumb_width * kPagesAreaRatio + kPagesRowExtra; }
    // The thumbnail box of `page`: w × 1.414 w, 8 points below its row's top.
    ViewRect box(std::size_t page) const;
    // The area of `page` that senses a rubber band: w × 1.4423077 w from the box's top.
    ViewRect area(std::size_t page) const;
};

// Columns and the centred left origin for `available` points of width.
PagesGrid lay_out_pages_grid(float area_left, float top, float available, float pitch, float thumb_width,
                             std::size_t pages);

// Where dragged pages would land: the index they would take and the marker bar to draw.
struct DropPlace {
    std::size_t index = 0;
    ViewRect marker;
};
// The place at `point`. Without `carried` bytes, `dragged` are pages of this document: a place
// that leaves the order unchanged (inside the block or right after it) or a block that is not
// consecutive gives none.
std::optional<DropPlace> drop_place(const PagesGrid& grid, ViewPoint point, const std::vector<std::uint64_t>& dragged,
                                    bool carried);
// The drop index at `point`, whether or not a drop is allowed there.
std::size_t drop_index(const PagesGrid& grid, ViewPoint point);

// Whether `pages` are consecutive ascending indices (a single block).
bool consecutive_pages(const std::vector<std::uint64_t>& pages);

// `base` plus every page whose area the rectangle from `a` to `b` touches, ascending, no repeats.
std::vector<std::uint64_t> rubber_band_selection(const PagesGrid& grid, ViewPoint a, ViewPoint b,
                                                 const std::vector<std::uint64_t>& base);

// The thumbnail width after a Ctrl+wheel zoom by `factor` (ignored within 0.001 of 1), in 48 … 220.
float zoomed_thumbnail_width(float width, float factor);

// The selection after a primary click on `page` of the pages panel, and whether the click goes to
// the page. With Maj: the range from the anchor (else the current page) is added; with Ctrl alone:
// the page is toggled. Without either: an unselected page becomes the selection; a selected one
// is gone to, emptying the selection when it was alone in it.
struct ThumbnailClick {
    std::vector<std::uint64_t> selection;
    std::optional<std::uint64_t> anchor;
    bool go_to = false;
};
ThumbnailClick click_thumbnail(const std::vector<std::uint64_t>& selection, std::optional<std::uint64_t> anchor,
                               std::uint64_t current_page, std::uint64_t page, bool ctrl, bool shift);

// One entry of a thumbnail's context menu; the identifier "sep" is a separator line.
struct ThumbnailMenuEntry {
    std::string id;
    std::string label;
    std::string icon;
};
// The selection menu when the clicked page is one of at least two selected pages, else the page
// menu; the paste entries only while `clipboard_pages` holds pages.
std::vector<ThumbnailMenuEntry> thumbnail_menu_entries(bool page_selected, std::size_t selected_count,
                                                       std::optional<std::uint64_t> clipboard_pages);

}  // namespace app
