/*
 * Creates a surfaceless OpenGL context through EGL and reads textures back from it. The
 * constructor stops at the first failing step and records it, and the destructor releases whatever
 * had been reached by then.
 */
#include "support/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

namespace test {

GlContext::GlContext() {
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get_platform_display == nullptr) {
        failure_ = "eglGetPlatformDisplayEXT missing";
        return;
    }
    EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        failure_ = "no surfaceless EGL display";
        return;
    }
    // Kept only after initialisation succeeds, since the destructor takes a null display to mean
    // there is nothing to undo.
    display_ = display;
    // A surface type of 0 asks for no surface support; the EGL default would demand window
    // support.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Binding the API first makes the context desktop OpenGL rather than OpenGL ES.
    // eglChooseConfig can succeed with no match, hence the count check.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE || eglChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE ||
        count < 1) {
        failure_ = "no OpenGL configuration";
        return;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        failure_ = "eglCreateContext failed";
        return;
    }
    // Stored before it is made current, so the destructor destroys it even if that step fails.
    context_ = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        failure_ = "eglMakeCurrent failed";
        return;
    }
    ready_ = true;
}

GlContext::~GlContext() {
    if (display_ == nullptr) return;
    // A context that is still current would not be destroyed at once, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != nullptr) eglDestroyContext(display_, context_);
    // No eglTerminate: it unloads the driver, whose process-lifetime allocations the leak checker
    // would then report from an unknown module that no suppression can name.
}

std::vector<std::uint8_t> read_pixels(const platform::Texture& texture) {
    std::vector<std::uint8_t> pixels(std::size_t(texture.width()) * std::size_t(texture.height()) * 4);
    // The caller's texture binding is saved and put back afterwards.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture.gl_name());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return pixels;
}

}  // namespace test
