#pragma once
// The native window: GLFW with an OpenGL 3 context, Dear ImGui bound to it through our own input
// queue (input_collector.h, imgui_input.h), the program's font.
//
// Sizes are in points; pixels per point come from the window's content scale. One frame:
//   FrameInput input = window.next_input(wait);   // waits for input or the timeout
//   ... read and change `input`, feed the toolkit, run the toolkit frame, ImGui::Render() ...
//   window.present(requests);                     // draws, then applies the frame's requests
// The window closes when a frame's input holds a close request that the frame did not cancel;
// closing is the caller's decision (it drops the window).

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_codec.h"
#include "platform/imgui_input.h"
#include "platform/input.h"
#include "platform/input_collector.h"
#include "platform/opaque_fills.h"
#include "platform/window_requests.h"

struct GLFWwindow;
struct GLFWcursor;

#include "platform/toolkit_fonts.h"

namespace platform {

struct WindowOptions {
    std::string title;
    std::string app_id;  // X11 class / Wayland application identifier
    float width = 1400;  // inner size, points
    float height = 900;
    float min_width = 900;
    float min_height = 600;
    RgbaImage icon;                   // empty: no icon
    std::filesystem::path font_file;  // empty: the toolkit's built-in font
    // Further faces at the same size, loaded in this order after the main one (the toolkit's
    // fonts 1, 2, …); an empty path keeps its slot with the main face.
    std::vector<std::filesystem::path> extra_font_files;
    float font_size = 13.0f;          // points
};

class Window {
public:
    // Opens the window and binds Dear ImGui to it (one window per process). WindowSystem or
    // WindowCreation on failure, with GLFW's own description.
    static std::expected<std::unique_ptr<Window>, Failure> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Waits until input arrives or `wait` seconds have passed (none: until input arrives; 0: no
    // wait), then hands over the frame's input.
    FrameInput next_input(std::optional<double> wait);
    // Hands the toolkit its input; the toolkit frame's caller owns the order (imgui_input.h).
    ImGuiInput& toolkit_input() { return toolkit_input_; }

    // Draws the toolkit frame rendered by ImGui::Render(), shows it, then applies the requests.
    void present(const WindowRequests& requests);

    float pixels_per_point() const;
    // The input clock, seconds.
    static double now();
    // Makes a waiting next_input() return at once; callable from any thread.
    static void wake();

private:
    Window();
    void install_callbacks();
    // Sleeps until input arrives or `wait` seconds have passed (none: until input arrives).
    void wait_for_input(std::optional<double> wait);
    void apply_size_limits();
    // Tells the collector where the pointer stands, when it is over the window.
    void read_pointer();
    void set_fullscreen(bool on);
    void update_cursor(bool hide);
    // Points per window-system screen coordinate.
    float points_per_coordinate() const;

    GLFWwindow* window_ = nullptr;
    bool imgui_ready_ = false;
    WindowOptions options_;
    InputCollector collector_;
    ImGuiInput toolkit_input_;
    double last_frame_time_ = 0;
    bool fullscreen_ = false;
    int windowed_x_ = 0, windowed_y_ = 0, windowed_width_ = 0, windowed_height_ = 0;
    GLFWcursor* cursors_[9] = {};
    int current_cursor_ = -2;
    ToolkitFontAdder font_adder_;
    std::vector<FrameInput::AddedFont> fonts_added_;  // reported with the next input
    OpaqueFills opaque_fills_;  // this frame's backgrounds drawn as clears
    bool work_pending_ = false;  // the last frame asked for the next one without the frame interval
};

}  // namespace platform
