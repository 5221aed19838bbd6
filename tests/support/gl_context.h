#pragma once
// An OpenGL context without any window or display (Mesa's surfaceless EGL platform), current on
// the calling thread for the object's life: lets tests create and read back real textures.

#include <string>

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

}  // namespace test
