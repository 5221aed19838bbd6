/*
 * Copies RgbaImage pixels into OpenGL textures. Texture::create and update both check the image
 * and then call store_pixels, which clears old errors, uploads under a BindingScope and asks
 * OpenGL whether anything went wrong. Both record the new size only after that succeeds.
 */
#include "platform/texture.h"

#include <utility>

#include <GL/gl.h>

namespace platform {

namespace {

std::expected<void, Failure> check_image(const RgbaImage& image) {
    if (image.empty()) return std::unexpected(Failure{Fault::EmptyImage});
    // OpenGL is given a bare pointer and no length, so a short buffer would be read past its end;
    // a 2 × 3 image must hold exactly 24 bytes.
    if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        return std::unexpected(Failure{Fault::InconsistentImage});
    return {};
}

// Keeps the caller's texture binding and unpack state: the toolkit's renderer relies on them.
class BindingScope {
public:
    explicit BindingScope(GLuint id) {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length_);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Zero means rows are as long as the uploaded width; a leftover value would make OpenGL
        // step through the pixels wrongly. Four-byte pixels fit the alignment of 4 at any width.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    ~BindingScope() {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_));
    }
    BindingScope(const BindingScope&) = delete;
    BindingScope& operator=(const BindingScope&) = delete;

private:
    GLint previous_ = 0;
    GLint alignment_ = 4;
    GLint row_length_ = 0;
};

void clear_gl_errors() {
    // Bounded: without a context glGetError may keep answering the same code.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

std::expected<void, Failure> store_pixels(GLuint id, const RgbaImage& image, bool reallocate) {
    // OpenGL keeps errors until they are read, so an older one would be blamed on this upload.
    clear_gl_errors();
    {
        BindingScope bind(id);
        if (reallocate) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.pixels.data());
        } else {
            // Writes into the existing storage, which must already have this image's size.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, image.pixels.data());
        }
    }
    if (glGetError() != GL_NO_ERROR) return std::unexpected(Failure{Fault::TextureRefused});
    return {};
}

}  // namespace

Texture::~Texture() {
    if (id_ != 0) glDeleteTextures(1, &id_);
}

Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // The texture held so far moves into old, whose destructor deletes it at the end of this
        // block.
        Texture old(std::move(*this));
        id_ = std::exchange(other.id_, 0);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

std::expected<Texture, Failure> Texture::create(const RgbaImage& image) {
    if (auto ok = check_image(image); !ok) return std::unexpected(ok.error());
    Texture texture;
    glGenTextures(1, &texture.id_);
    // The name stays 0 when OpenGL hands none out. Once it is set, the early return below deletes
    // it through the destructor.
    if (texture.id_ == 0) return std::unexpected(Failure{Fault::TextureUnavailable});
    {
        BindingScope bind(texture.id_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Only level 0 is uploaded, so OpenGL is told to expect no smaller levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    if (auto stored = store_pixels(texture.id_, image, true); !stored) return std::unexpected(stored.error());
    texture.width_ = image.width;
    texture.height_ = image.height;
    return texture;
}

int Texture::max_side() {
    clear_gl_errors();
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return glGetError() == GL_NO_ERROR ? side : 0;
}

std::expected<void, Failure> Texture::update(const RgbaImage& image) {
    if (id_ == 0) return std::unexpected(Failure{Fault::TextureMissing});
    if (auto ok = check_image(image); !ok) return ok;
    // Sides are compared, not byte counts: going from 100 × 50 to 50 × 100 needs new storage
    // although both take 20,000 bytes.
    const bool resize = image.width != width_ || image.height != height_;
    if (auto stored = store_pixels(id_, image, resize); !stored) return stored;
    width_ = image.width;
    height_ = image.height;
    return {};
}

}  // namespace platform
