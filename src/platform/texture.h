#pragma once
// An OpenGL texture holding RGBA pixels, owned by one object: the GPU side of an RgbaImage.

#include <cstdint>
#include <expected>
#include <string>

#include "platform/image_codec.h"

namespace platform {

// A 2-D RGBA8 texture with linear filtering, clamp-to-edge wrapping and no mipmaps. Creating,
// updating and destroying one needs the window's OpenGL context current on the calling thread
// (the main thread). Move-only; the destructor is the only place that deletes the texture.
class Texture {
public:
    Texture() = default;  // holds no texture
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    // Uploads a copy of the image's pixels (straight, not premultiplied alpha: the toolkit's
    // renderer blends that way). Fails on an empty or inconsistent image or when OpenGL refuses
    // the texture (no context, too large, out of memory).
    static std::expected<Texture, Failure> create(const RgbaImage& image);

    // Replaces the pixels; an image of another size reallocates the storage. On failure width()
    // and height() keep their old values.
    std::expected<void, Failure> update(const RgbaImage& image);

    // The largest width or height OpenGL accepts for a texture; 0 without a current context.
    static int max_side();

    bool valid() const { return id_ != 0; }
    unsigned gl_name() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The id Dear ImGui's OpenGL renderer draws (an ImTextureID): the GL name as a pointer.
    void* imgui_id() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id_)); }

private:
    unsigned id_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform
