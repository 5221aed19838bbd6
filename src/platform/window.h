#pragma once
// The native window: GLFW with an OpenGL 3 context, Dear ImGui bound to it, the program's font.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/image_codec.h"

struct GLFWwindow;

namespace platform {

struct WindowOptions {
    std::string title;
    std::string app_id;  // X11 class / Wayland application identifier
    int width = 1400;    // inner size, points
    int height = 900;
    int min_width = 900;
    int min_height = 600;
    RgbaImage icon;                  // empty: no icon
    std::filesystem::path font_file; // empty: the toolkit's built-in font
    float font_size = 15.0f;         // points
};

class Window {
public:
    // Opens the window and binds Dear ImGui to it (one window per process).
    static std::expected<std::unique_ptr<Window>, std::string> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool close_requested() const;
    void set_close_requested(bool requested);

    // Waits for input (at most `timeout_seconds`, 0 for none) and starts a toolkit frame.
    void begin_frame(double timeout_seconds);
    // Renders the toolkit frame and shows it.
    void end_frame();

    void set_title(const std::string& title);
    float pixels_per_point() const;
    GLFWwindow* native() const { return window_; }

private:
    Window() = default;
    GLFWwindow* window_ = nullptr;
    bool imgui_ready_ = false;
};

}  // namespace platform
