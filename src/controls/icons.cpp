/*
 * Draws named icons from SVG fragments and caches their textures by name, colour and pixel size.
 * texture() draws a missing icon on the spot. With more than one thread, prepare() hands out
 * transparent one-pixel textures and lets worker threads draw into a Batch, whose pixels
 * finish_prepared() later uploads into those textures. A failure is cached as an entry without a
 * texture. Workers touch only their batch, so the uploader and the entry map stay with the calling
 * thread and need no lock.
 */
#include "controls/icons.h"

#include <algorithm>
#include <climits>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "controls/icon_table.h"
#include "platform/svg_raster.h"

namespace app {

namespace {

// Threads prepare() draws on: the toolbar's thirty-odd icons take about a quarter of the time.
constexpr unsigned kDrawingThreads = 4;

// The rasteriser gives premultiplied alpha; the toolkit's renderer blends straight alpha, so
// premultiplied edges would come out darker than the icon colour.
platform::RgbaImage to_straight_alpha(platform::RgbaImage image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned alpha = image.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            const unsigned value = image.pixels[i + c];
            // Adding alpha / 2 rounds to the nearest value: 100 at alpha 128 gives (25500 + 64) /
            // 128 = 199. The cap keeps a channel larger than its alpha from wrapping past 255, and
            // the zero case avoids a division by zero.
            image.pixels[i + c] = alpha == 0 ? 0 : std::uint8_t(std::min(255u, (value * 255 + alpha / 2) / alpha));
        }
    }
    return image;
}

}  // namespace

IconColour icon_grey(bool dark) { return dark ? IconColour{201, 209, 220} : IconColour{69, 75, 85}; }

IconColour icon_selected_colour(bool dark) { return dark ? IconColour{91, 156, 248} : IconColour{37, 99, 235}; }

std::string icon_colour_text(IconColour colour) {
    return fmt::format("#{:02x}{:02x}{:02x}", colour.r, colour.g, colour.b);
}

std::string icon_svg_document(std::string_view body, IconColour colour, std::uint32_t pixel_size) {
    const std::string colour_text = icon_colour_text(colour);
    std::string filled(body);
    static constexpr std::string_view kFill = "{fill}";
    // The search resumes behind the inserted text, which is seven characters long where the
    // placeholder has six.
    for (std::size_t at = filled.find(kFill); at != std::string::npos; at = filled.find(kFill, at + colour_text.size()))
        filled.replace(at, kFill.size(), colour_text);
    return fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" viewBox="0 0 24 24" )"
        R"(fill="none" stroke="{1}" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">)"
        "{2}</svg>",
        pixel_size, colour_text, filled);
}

std::optional<platform::RgbaImage> rasterize_icon(std::string_view name, IconColour colour,
                                                  std::uint32_t pixel_size) {
    if (pixel_size == 0) return std::nullopt;
    const std::optional<std::string_view> body = icon_body(name);
    if (!body) return std::nullopt;
    // Sizes beyond int are refused like any size the rasteriser does not take.
    const int side = pixel_size > std::uint32_t(INT_MAX) ? INT_MAX : int(pixel_size);
    auto image = platform::rasterize_svg(icon_svg_document(*body, colour, pixel_size), side, side);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<ImTextureID> GlTextureUploader::upload(const std::string& /*name*/, const platform::RgbaImage& image) {
    // OpenGL 3.0 has no object labels: the name only matters to other uploaders.
    auto texture = platform::Texture::create(image);
    if (!texture) return std::nullopt;
    textures_.push_back(std::move(*texture));
    // The id is read from the stored texture, because the local one has been moved from.
    return textures_.back().imgui_id();
}

bool GlTextureUploader::replace(ImTextureID id, const platform::RgbaImage& image) {
    for (platform::Texture& texture : textures_) {
        if (texture.imgui_id() == id) return texture.update(image).has_value();
    }
    return false;
}

// Keys being drawn on other threads, with the textures they were given.
struct Icons::Batch {
    // The first three vectors run in parallel: slot i of each belongs to the same icon. Workers
    // hold references to keys and images, so neither may be resized once a lane has started.
    std::vector<Key> keys;
    std::vector<std::optional<ImTextureID>> textures;
    std::vector<std::optional<platform::RgbaImage>> images;  // lane i writes slots i, i + lanes, …
    std::vector<std::jthread> lanes;                         // last: joined before the rest goes
};

Icons::Icons() : Icons(std::make_unique<GlTextureUploader>(), rasterize_icon, kDrawingThreads) {}

// A thread count of 0 becomes 1, which makes prepare() draw on the calling thread.
Icons::Icons(std::unique_ptr<TextureUploader> uploader, Rasterizer rasterize, unsigned threads)
    : uploader_(std::move(uploader)), rasterize_(std::move(rasterize)), threads_(std::max(threads, 1u)) {}

std::size_t Icons::KeyHash::operator()(const Key& key) const noexcept {
    // The colour fills the low 24 bits and the size sits above them: {37, 99, 235} at 24 pixels
    // packs to 0x182563eb.
    const std::size_t packed = (std::size_t(key.colour.r) << 16 | std::size_t(key.colour.g) << 8 | key.colour.b) ^
                               (std::size_t(key.pixel_size) << 24);
    return std::hash<std::string>{}(key.name) ^ (packed * 0x9e3779b97f4a7c15ULL);
}

std::optional<ImTextureID> Icons::texture(std::string_view name, IconColour colour, std::uint32_t pixel_size) {
    Key key{std::string(name), colour, pixel_size};
    // An entry without a texture counts as found, so a failed icon is not drawn again. Between
    // prepare() and finish_prepared() this returns the id of the blank texture.
    if (auto found = entries_.find(key); found != entries_.end()) return found->second;

    // The rasteriser gets the parameters rather than the fields of key, since arguments are
    // evaluated in no fixed order and key may already have been moved from.
    return store(std::move(key), rasterize_(name, colour, pixel_size));
}

// Defaulted here and not in the header, because destroying a unique_ptr<Batch> needs the complete
// type.
Icons::Icons(Icons&&) noexcept = default;
Icons& Icons::operator=(Icons&&) noexcept = default;
Icons::~Icons() = default;

void Icons::prepare(std::span<const IconRequest> wanted) {
    std::vector<Key> missing;
    for (const IconRequest& request : wanted) {
        Key key{std::string(request.name), request.colour, request.pixel_size};
        // Skips cached keys, failed ones included, and repeats within the request, so equal
        // requests share one texture.
        if (entries_.contains(key) || std::find(missing.begin(), missing.end(), key) != missing.end()) continue;
        missing.push_back(std::move(key));
    }
    if (missing.empty()) return;
    if (threads_ <= 1) {
        for (Key& key : missing) {
            auto image = rasterize_(key.name, key.colour, key.pixel_size);
            store(std::move(key), std::move(image));
        }
        return;
    }
    auto batch = std::make_unique<Batch>();
    // Fully transparent until the drawing comes: a texture that is drawn before would show nothing.
    const platform::RgbaImage blank{1, 1, std::vector<std::uint8_t>(4, 0)};
    for (Key& key : missing) {
        std::optional<ImTextureID> texture = uploader_->upload(fmt::format("icon-{}-{}", key.name, key.pixel_size), blank);
        // Recording the entry now lets texture() find it while the drawing runs; a refused upload
        // is recorded as none. The key is copied because the next line moves it.
        entries_.emplace(key, texture);
        batch->keys.push_back(std::move(key));
        batch->textures.push_back(texture);
    }
    // Sized before a lane starts, so workers assign to existing slots and nothing reallocates
    // under them.
    batch->images.resize(batch->keys.size());
    // Lanes never outnumber keys. With 10 keys and 4 lanes, lane 1 draws keys 1, 5 and 9, so no
    // two lanes write the same slot.
    const std::size_t lanes = std::min<std::size_t>(threads_, batch->keys.size());
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        // The references point into the heap-allocated Batch, which stays in place when its
        // unique_ptr moves into batches_. Each lane calls its own copy of the rasteriser.
        batch->lanes.emplace_back([lane, lanes, rasterize = rasterize_, &keys = batch->keys, &images = batch->images] {
            for (std::size_t i = lane; i < keys.size(); i += lanes) {
                images[i] = rasterize(keys[i].name, keys[i].colour, keys[i].pixel_size);
            }
        });
    }
    batches_.push_back(std::move(batch));
}

void Icons::finish_prepared() {
    std::vector<std::unique_ptr<Batch>> batches = std::move(batches_);
    batches_.clear();
    for (const std::unique_ptr<Batch>& batch : batches) {
        // Joining comes before images is read: it guarantees that the workers' writes are complete
        // and visible here.
        for (std::jthread& lane : batch->lanes) lane.join();
        for (std::size_t i = 0; i < batch->keys.size(); ++i) {
            if (!batch->textures[i]) continue;  // the upload was refused already
            const bool drawn = batch->images[i] &&
                               uploader_->replace(*batch->textures[i], to_straight_alpha(std::move(*batch->images[i])));
            // Only the cache entry is cleared; the uploader still owns the blank texture.
            if (!drawn) entries_[batch->keys[i]].reset();  // remembered as failed, as texture() would have
        }
    }
}

std::optional<ImTextureID> Icons::store(Key key, std::optional<platform::RgbaImage> image) {
    std::optional<ImTextureID> texture;
    if (image) {
        texture = uploader_->upload(fmt::format("icon-{}-{}", key.name, key.pixel_size),
                                    to_straight_alpha(std::move(*image)));
    }
    // emplace would leave an existing entry unchanged, so callers make sure first that the key is
    // missing. The key is moved only after its name went into the upload.
    entries_.emplace(std::move(key), texture);
    return texture;
}

}  // namespace app
