#pragma once
// What the page view keeps from frame to frame. The page view fills in its own members; the
// application state holds them.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/texture.h"

namespace app {

enum class FitMode : std::uint8_t { None = 0, Width = 1, Page = 2 };

// A rendered page, current while the document generation and the zoom are those it was made at.
struct PageTexture {
    platform::Texture texture;
    std::uint64_t generation = 0;
    float zoom = 0;
};

// Rendered pages of a tab by page index.
using PageTextureCache = std::map<std::uint64_t, PageTexture>;

// One page as the last layout placed it.
struct PageLayoutEntry {
    std::uint64_t page = 0;
    float x = 0;  // points, in the scrolled content
    float y = 0;
    float width = 0;
    float height = 0;
};

struct PageViewState {
    float scroll_x = 0;
    float scroll_y = 0;
    float velocity_x = 0;  // points per second, for the hand tool's inertia
    float velocity_y = 0;
    std::optional<float> pending_scroll_y;
    float visible_left = 0, visible_top = 0, visible_right = 0, visible_bottom = 0;
};

// What the page canvas keeps between frames besides the page textures; the canvas adds its two
// caches (each with its counter) here.
struct CanvasCaches {};

// A point of a page (PDF points), as the paste positions keep it.
struct PagePoint {
    std::uint64_t page = 0;
    float x = 0;
    float y = 0;
};

// The page view's size cache under the pending redaction zones: each page's size rounded to whole
// points with its rotation, and the document revision they were drawn under.
struct RedactionPageKey {
    struct Page {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t rotation = 0;
        bool operator==(const Page&) const = default;
    };
    std::vector<Page> pages;
    std::uint64_t revision = 0;
};

}  // namespace app
