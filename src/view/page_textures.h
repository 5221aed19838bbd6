#pragma once
// Rendered pages as GL textures: the pixel width a page is rendered at, rendering into the tab's
// cache, keeping that cache within its memory budget, and the thumbnails of the pages panel.
//
// A page is rendered at its shown width × zoom × pixels per point, between 80 and 6000 pixels, and
// further limited so that neither side exceeds the largest texture OpenGL accepts and the image
// stays under kMaxPagePixels (a tall narrow page would otherwise ask for gigabytes).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/document.h"
#include "platform/texture.h"
#include "view/page_view_state.h"

namespace app {

inline constexpr float kMinPagePixels = 80.0f;
inline constexpr float kMaxPagePixelWidth = 6000.0f;
// 24 million pixels (96 MB of RGBA): an A4 page at about 4100 × 5800.
inline constexpr double kMaxPagePixels = 24.0e6;
// The page textures of the active tab stay within this many bytes of RGBA; the least recently
// shown pages go first. Pages shown in the current frame are kept whatever their size.
inline constexpr std::size_t kPageTextureBudget = std::size_t(256) << 20;

// The pixel width to render a page at. `max_side` is OpenGL's largest texture side (0: unknown).
std::uint32_t page_pixel_width(float shown_width, float shown_height, float zoom, float pixels_per_point,
                               int max_side);

// Renders the page into a texture. Needs the GL context current.
pdf::Result<platform::Texture> render_page_texture(const Document& doc, std::size_t page, std::uint32_t pixel_width);

// Textures let go by the cache, kept for reuse: filling a texture of the right size costs a
// fraction of making a new one (the driver allocates and clears fresh storage), and while scrolling
// the page leaving the view usually has the size of the one coming in.
inline constexpr std::size_t kMaxSpareTextures = 2;
using SpareTextures = std::vector<platform::Texture>;

// Renders the page into the cache under `page`, replacing what was there; a failure is stored as
// an entry without texture (so it is not tried again at that generation and width) and returned.
// A spare texture of the image's size is filled rather than a new one made.
pdf::Status render_into_cache(PageTextureCache& cache, SpareTextures& spares, const Document& doc, std::size_t page,
                              std::uint32_t pixel_width, std::uint64_t frame);

// Bytes of RGBA held by the cache's textures.
std::size_t cache_bytes(const PageTextureCache& cache);
std::size_t spare_bytes(const SpareTextures& spares);

// Keeps a texture let go for reuse; the oldest spare goes when there are too many.
void keep_spare(SpareTextures& spares, platform::Texture texture);

// Drops the textures of the pages `keep` refuses, then the least recently shown ones until the
// cache and its spares fit `budget`; textures shown in `frame` are never dropped.
template <typename Keep>
void trim_page_textures(PageTextureCache& cache, SpareTextures& spares, Keep&& keep, std::size_t budget,
                        std::uint64_t frame) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.last_shown == frame || keep(it->first)) {
            ++it;
            continue;
        }
        if (it->second.texture) keep_spare(spares, std::move(*it->second.texture));
        it = cache.erase(it);
    }
    std::size_t total = cache_bytes(cache) + spare_bytes(spares);
    while (total > budget && !spares.empty()) {
        total -= std::size_t(spares.front().width()) * std::size_t(spares.front().height()) * 4;
        spares.erase(spares.begin());
    }
    while (total > budget) {
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->second.last_shown == frame || !it->second.texture) continue;
            if (oldest == cache.end() || it->second.last_shown < oldest->second.last_shown) oldest = it;
        }
        if (oldest == cache.end()) return;
        total -= oldest->second.bytes();
        cache.erase(oldest);
    }
}

// The thumbnail of `page` at `pixel_width`, rendered when its slot is empty or stale; none when it
// cannot be rendered. The slots are first sized to the page count.
const platform::Texture* thumbnail_texture(const Document& doc, ThumbnailSlots& slots, std::size_t page,
                                           std::uint32_t pixel_width);

// The thumbnail of `page` for a grid that renders at most `budget` thumbnails per frame: the
// current one; else one rendered now while the budget lasts (the budget goes down by one); else
// the stale one meanwhile, or none, with `waiting` set so the caller asks for another frame. The
// slot is marked shown in `frame`.
const platform::Texture* thumbnail_within_budget(const Document& doc, ThumbnailSlots& slots, std::size_t page,
                                                 std::uint32_t pixel_width, int& budget, bool& waiting,
                                                 std::uint64_t frame = 0);

// Thumbnails stay within this many bytes of RGBA (about 230 thumbnails 256 pixels wide): a long
// document scrolled through does not keep one texture per page.
inline constexpr std::size_t kThumbnailBudget = std::size_t(64) << 20;
// Drops the least recently shown thumbnails until the rest fit `budget`; those shown in `frame`
// stay whatever their size.
void trim_thumbnails(ThumbnailSlots& slots, std::size_t budget, std::uint64_t frame);

// Looks a thumbnail up without rendering: its texture and whether it is current (same generation
// and pixel width); none when the page has no texture.
std::optional<std::pair<const platform::Texture*, bool>> cached_page_texture(const ThumbnailSlots& slots,
                                                                             const Document& doc, std::size_t page,
                                                                             std::uint32_t pixel_width);

}  // namespace app
