#pragma once
// Icons of the built-in set drawn in any colour and size, and the cache of their GUI textures.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "pdf/colour.h"
#include "platform/image_codec.h"
#include "platform/texture.h"

namespace app {

// An opaque icon colour.
using IconColour = pdf::Rgb;

// The grey of ordinary icons, and the blue of a selected toolbar button's icon, per theme.
IconColour icon_grey(bool dark);
IconColour icon_selected_colour(bool dark);

// "#" and six lower-case hexadecimal digits ({37, 99, 235} → "#2563eb").
std::string icon_colour_text(IconColour colour);

// The SVG document of one icon: the template (size, 24-unit viewBox, stroke settings) around
// `body`, every "{fill}" of which is replaced by the colour text.
std::string icon_svg_document(std::string_view body, IconColour colour, std::uint32_t pixel_size);

// The icon `name` as a pixel_size × pixel_size RGBA image with premultiplied alpha. None for a
// name not in the set, a size of 0, a size the rasteriser refuses or a drawing that does not parse.
// Pure: safe on any thread.
std::optional<platform::RgbaImage> rasterize_icon(std::string_view name, IconColour colour,
                                                  std::uint32_t pixel_size);

// Turns icon pictures into GUI textures. The uploader owns every texture it made until it is
// destroyed, so an id it returned stays drawable for its whole life.
class TextureUploader {
public:
    virtual ~TextureUploader() = default;
    // Uploads straight-alpha RGBA pixels as a texture called `name`; none when the GPU refuses.
    virtual std::optional<ImTextureID> upload(const std::string& name, const platform::RgbaImage& image) = 0;
    // Replaces the pixels (and size) of a texture this uploader made; false when refused.
    virtual bool replace(ImTextureID id, const platform::RgbaImage& image) = 0;
};

// The program's uploader: OpenGL textures in the window's context (main thread only).
class GlTextureUploader final : public TextureUploader {
public:
    std::optional<ImTextureID> upload(const std::string& name, const platform::RgbaImage& image) override;
    bool replace(ImTextureID id, const platform::RgbaImage& image) override;

private:
    std::vector<platform::Texture> textures_;
};

// One icon as a caller will ask the cache for it.
struct IconRequest {
    std::string_view name;
    IconColour colour;
    std::uint32_t pixel_size = 0;
};

// The icon texture cache of the application state: one entry per (name, colour, pixel size),
// holding the texture or the memory that drawing it failed. Filled on first use of a key, never
// emptied, never retried. Main thread only.
class Icons {
public:
    using Rasterizer = std::function<std::optional<platform::RgbaImage>(std::string_view, IconColour, std::uint32_t)>;

    // OpenGL textures from rasterize_icon, drawn on up to four threads by prepare(): what the
    // program uses.
    Icons();
    // `threads`: how many threads prepare() may run `rasterize` on at once (1: the calling thread
    // only, for a rasteriser that is not safe on several).
    explicit Icons(std::unique_ptr<TextureUploader> uploader, Rasterizer rasterize = rasterize_icon,
                   unsigned threads = 1);
    Icons(const Icons&) = delete;
    Icons& operator=(const Icons&) = delete;

    // The texture of the icon, drawing and uploading it on the first request of this key; the id
    // stays valid as long as this cache. None when the icon cannot be drawn or uploaded.
    std::optional<ImTextureID> texture(std::string_view name, IconColour colour, std::uint32_t pixel_size);

    // Gives the requested keys the cache does not hold yet their textures at once, empty, and
    // starts drawing them on other threads; finish_prepared() puts the pixels in. The frame that
    // first shows a bar of thirty icons then lays the bar out with those textures and goes on with
    // its other work (the page) while they are drawn, instead of waiting for thirty drawings in a
    // row; its picture is made after finish_prepared(), with every icon in it. With one thread
    // (see the constructor) the keys are drawn and uploaded here, as texture() would.
    void prepare(std::span<const IconRequest> wanted);
    // Waits for the drawings that prepare() started and uploads them into their textures; a key
    // whose drawing failed is then remembered as failed. Main thread, before the frame is drawn.
    void finish_prepared();

    Icons(Icons&&) noexcept;
    Icons& operator=(Icons&&) noexcept;
    ~Icons();

private:
    struct Batch;
    struct Key {
        std::string name;
        IconColour colour;
        std::uint32_t pixel_size = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    // Uploads the drawing of `key` (none when drawing failed) and records the result.
    std::optional<ImTextureID> store(Key key, std::optional<platform::RgbaImage> image);

    std::unique_ptr<TextureUploader> uploader_;
    Rasterizer rasterize_;
    unsigned threads_ = 1;
    std::vector<std::unique_ptr<Batch>> batches_;  // the drawings prepare() started, until finish_prepared()
    std::unordered_map<Key, std::optional<ImTextureID>, KeyHash> entries_;
};

}  // namespace app
