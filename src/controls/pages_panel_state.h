#pragma once
// What the pages panel keeps from one frame to the next: the thumbnails' size, the pages being
// dragged, the rubber band, the grid's last place and what the list was last scrolled to show. (The page selection and the
// thumbnails themselves are the document tab's.)

#include <cstdint>
#include <optional>
#include <vector>

#include "organise/page_drag.h"

namespace app {

struct PagesPanelState {
    std::optional<pdf::PageDragState> page_drag;
    float thumbnail_width = 104.0f;  // points, 48 to 220
    // The current page and grid the list was last scrolled to show: it follows the current page
    // only when one of them changes.
    struct ScrollKey {
        std::uint64_t page = 0;
        std::uint64_t per_row = 0;
        float size = 0;
        bool operator==(const ScrollKey&) const = default;
    };
    std::optional<ScrollKey> scroll_key;
    // The rubber band: its start (y in the grid's scrolled content) and the selection it adds to.
    struct RubberBand {
        float x = 0, y = 0;
        std::vector<std::uint64_t> base;
    };
    std::optional<RubberBand> rubber_band;
    // Where the grid was drawn last frame (screen x, content y).
    struct GridRecord {
        float left = 0, top = 0, pitch = 0;
    };
    std::optional<GridRecord> grid_record;
};

}  // namespace app
