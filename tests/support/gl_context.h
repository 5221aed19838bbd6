#pragma once
// An OpenGL context without any window or display (Mesa's surfaceless EGL platform), current on
// the calling thread for the object's life: lets tests create and read back real textures.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/texture.h"

namespace test {

class GlContext {
public:
    GlContext();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False when no context could be made; `failure()` then says which step failed.
    bool ready() const { return ready_; }
    const std::string& failure() const { return failure_; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    bool ready_ = false;
    std::string failure_;
};

// The texture's pixels as OpenGL holds them, RGBA rows top to bottom. Needs a current context.
std::vector<std::uint8_t> read_pixels(const platform::Texture& texture);

}  // namespace test
