/*
 * Turns document pages into textures at a bounded pixel width and keeps them in two stores: the
 * page cache, backed by a short list of spare textures, and the thumbnail slots. Both paths go
 * through one renderer, but only the cache path offers it spares to fill. Each entry is stamped
 * with the document generation and pixel width it was rendered for, and that stamp decides whether
 * a thumbnail is rendered again. Frame numbers stored as last shown decide which thumbnails are
 * given up first.
 */
#include "view/page_textures.h"

#include <algorithm>
#include <cmath>

#include "pdf/platform_messages.h"

namespace app {

// The limits apply in turn, and the tightest wins. A 600 × 900 page at zoom 10 and one pixel per
// point asks for 6000 pixels; the pixel count allows 4000, and a `max_side` of 4096 lowers it to
// 2730 so that the height fits too.
std::uint32_t page_pixel_width(float shown_width, float shown_height, float zoom, float pixels_per_point,
                               int max_side) {
    double width = double(shown_width) * zoom * pixels_per_point;
    // NaN and negative sizes take the smallest width.
    if (!(width >= kMinPagePixels)) width = kMinPagePixels;
    width = std::min(width, double(kMaxPagePixelWidth));
    // An empty or NaN side counts as a square page, which keeps the divisions below defined.
    const double aspect = shown_width > 0 && shown_height > 0 ? double(shown_height) / shown_width : 1.0;
    if (max_side > 0) width = std::min({width, double(max_side), double(max_side) / aspect});
    // The image holds width² × aspect pixels, hence the square root: an aspect of 1.5 gives 4000 ×
    // 6000.
    width = std::min(width, std::sqrt(kMaxPagePixels / aspect));
    // Rounding down keeps the limits above true. They come after the 80 pixel minimum, so a very
    // tall page can end up narrower than that, but not below one pixel.
    return static_cast<std::uint32_t>(std::max(1.0, std::floor(width)));
}

namespace {

// Renders the page; fills a spare texture of the image's size when there is one.
pdf::Result<platform::Texture> render_texture(const Document& doc, std::size_t page, std::uint32_t pixel_width,
                                              SpareTextures* spares) {
    auto rendered = doc.render_page(page, float(pixel_width));
    if (!rendered) return pdf::fail(rendered.error());
    platform::RgbaImage image{rendered->pixel_width, rendered->pixel_height, std::move(rendered->pixels)};
    if (spares != nullptr) {
        for (auto it = spares->begin(); it != spares->end(); ++it) {
            // The match is on the size of the rendered image, not on the width asked for.
            if (it->width() != image.width || it->height() != image.height) continue;
            platform::Texture texture = std::move(*it);
            // Erasing invalidates `it`, so both ways on from here leave the loop. A texture that
            // refuses the image is destroyed, not put back.
            spares->erase(it);
            if (texture.update(image)) return texture;
            break;  // refused: a new texture is made below
        }
    }
    auto texture = platform::Texture::create(image);
    if (!texture) return pdf::fail(pdf::platform_error(texture.error()));
    return std::move(*texture);
}

}  // namespace

pdf::Result<platform::Texture> render_page_texture(const Document& doc, std::size_t page, std::uint32_t pixel_width) {
    return render_texture(doc, page, pixel_width, nullptr);
}

std::size_t spare_bytes(const SpareTextures& spares) {
    std::size_t total = 0;
    // Four bytes per RGBA pixel; widening before the product avoids overflow in a narrower type.
    for (const platform::Texture& texture : spares) total += std::size_t(texture.width()) * std::size_t(texture.height()) * 4;
    return total;
}

void keep_spare(SpareTextures& spares, platform::Texture texture) {
    if (!texture.valid()) return;
    spares.push_back(std::move(texture));
    // New spares join at the back, so the front one is the oldest. One texture comes in per call,
    // so one erase is enough.
    if (spares.size() > kMaxSpareTextures) spares.erase(spares.begin());
}

pdf::Status render_into_cache(PageTextureCache& cache, SpareTextures& spares, const Document& doc, std::size_t page,
                              std::uint32_t pixel_width, std::uint64_t frame) {
    // The page's old texture (another width) may serve again for another page.
    if (auto old = cache.find(page); old != cache.end() && old->second.texture) {
        // Done before rendering, so that the same page rendered again at an unchanged size can
        // take its own texture back.
        keep_spare(spares, std::move(*old->second.texture));
        // A moved-from optional still counts as filled; without the reset the entry would seem to
        // own a texture.
        old->second.texture.reset();
    }
    auto texture = render_texture(doc, page, pixel_width, &spares);
    // Looked up afresh, as the page may have had no entry. The stamps are written before the
    // failure is returned, so a failed page is recorded as well.
    PageTexture& entry = cache[page];
    entry.texture.reset();
    entry.generation = doc.generation();
    entry.pixel_width = pixel_width;
    entry.last_shown = frame;
    if (!texture) return pdf::fail(texture.error());
    entry.texture = std::move(*texture);
    return {};
}

std::size_t cache_bytes(const PageTextureCache& cache) {
    std::size_t total = 0;
    for (const auto& [page, entry] : cache) total += entry.bytes();
    return total;
}

const platform::Texture* thumbnail_texture(const Document& doc, ThumbnailSlots& slots, std::size_t page,
                                           std::uint32_t pixel_width) {
    // Also drops the slots past the end when the document has become shorter.
    slots.resize(doc.page_count());
    if (page >= slots.size()) return nullptr;
    std::optional<PageTexture>& slot = slots[page];
    if (!slot || !slot->current(doc.generation(), pixel_width)) {
        // Clears the stale texture and stamps the slot before rendering; on failure the stamped
        // slot stays without a texture.
        slot.emplace();
        slot->generation = doc.generation();
        slot->pixel_width = pixel_width;
        if (auto texture = render_page_texture(doc, page, pixel_width)) slot->texture = std::move(*texture);
    }
    return slot->texture ? &*slot->texture : nullptr;
}

const platform::Texture* thumbnail_within_budget(const Document& doc, ThumbnailSlots& slots, std::size_t page,
                                                 std::uint32_t pixel_width, int& budget, bool& waiting,
                                                 std::uint64_t frame) {
    if (page >= slots.size()) slots.resize(doc.page_count());
    if (page >= slots.size()) return nullptr;
    std::optional<PageTexture>& slot = slots[page];
    const platform::Texture* shown = nullptr;
    // A page that failed to render at this generation and width lands here too: it yields none and
    // costs no budget.
    if (slot && slot->current(doc.generation(), pixel_width)) {
        shown = slot->texture ? &*slot->texture : nullptr;
    } else if (budget > 0) {
        --budget;
        shown = thumbnail_texture(doc, slots, page, pixel_width);
    } else {
        waiting = true;
        shown = slot && slot->texture ? &*slot->texture : nullptr;
    }
    if (slot) slot->last_shown = frame;
    return shown;
}

void trim_thumbnails(ThumbnailSlots& slots, std::size_t budget, std::uint64_t frame) {
    std::size_t total = 0;
    std::vector<std::size_t> held;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Slots whose rendering failed hold no bytes; they keep their record of the failure.
        if (!slots[i] || !slots[i]->texture) continue;
        total += slots[i]->bytes();
        held.push_back(i);
    }
    if (total <= budget) return;
    std::sort(held.begin(), held.end(),
              [&slots](std::size_t a, std::size_t b) { return slots[a]->last_shown < slots[b]->last_shown; });
    for (std::size_t i : held) {
        // The order is oldest first, so with `frame` the latest number, reaching it means that
        // only thumbnails on show remain. With three of 40 bytes and a budget of 100, the total
        // falls from 120 to 80 and the loop stops.
        if (total <= budget || slots[i]->last_shown == frame) break;
        // The size has to be read before the slot is emptied.
        total -= slots[i]->bytes();
        slots[i].reset();
    }
}

std::optional<std::pair<const platform::Texture*, bool>> cached_page_texture(const ThumbnailSlots& slots,
                                                                             const Document& doc, std::size_t page,
                                                                             std::uint32_t pixel_width) {
    // The slots are not resized here, so a page beyond them simply has no texture. A stale texture
    // is still returned, marked false, and stays owned by its slot.
    if (page >= slots.size() || !slots[page] || !slots[page]->texture) return std::nullopt;
    const PageTexture& slot = *slots[page];
    return std::make_pair(&*slot.texture, slot.current(doc.generation(), pixel_width));
}

}  // namespace app
