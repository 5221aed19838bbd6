#pragma once
// Icons of the built-in set drawn in any colour and size, and the cache of their GUI textures.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
};

// The program's uploader: OpenGL textures in the window's context (main thread only).
class GlTextureUploader final : public TextureUploader {
public:
    std::optional<ImTextureID> upload(const std::string& name, const platform::RgbaImage& image) override;

private:
    std::vector<platform::Texture> textures_;
};

// The icon texture cache of the application state: one entry per (name, colour, pixel size),
// holding the texture or the memory that drawing it failed. Filled on first use of a key, never
// emptied, never retried. Main thread only.
class Icons {
public:
    using Rasterizer = std::function<std::optional<platform::RgbaImage>(std::string_view, IconColour, std::uint32_t)>;

    // OpenGL textures from rasterize_icon: what the program uses.
    Icons();
    explicit Icons(std::unique_ptr<TextureUploader> uploader, Rasterizer rasterize = rasterize_icon);
    Icons(const Icons&) = delete;
    Icons& operator=(const Icons&) = delete;
    Icons(Icons&&) = default;
    Icons& operator=(Icons&&) = default;

    // The texture of the icon, drawing and uploading it on the first request of this key; the id
    // stays valid as long as this cache. None when the icon cannot be drawn or uploaded.
    std::optional<ImTextureID> texture(std::string_view name, IconColour colour, std::uint32_t pixel_size);

private:
    struct Key {
        std::string name;
        IconColour colour;
        std::uint32_t pixel_size = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    std::unique_ptr<TextureUploader> uploader_;
    Rasterizer rasterize_;
    std::unordered_map<Key, std::optional<ImTextureID>, KeyHash> entries_;
};

}  // namespace app
