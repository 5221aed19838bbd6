#include "platform/window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/clipboard_image.h"
#include "platform/frame_pacer.h"
#include "platform/gl_driver_pin.h"
#include "platform/gtk_session.h"
#include "platform/imgui_keys.h"
#include "platform/opaque_fills.h"
#include "platform/renderer_warm_up.h"
#include "platform/svg_raster.h"

namespace platform {

namespace {

// Seconds between two answers to clipboard requests while the window waits with an image offered.
constexpr double kClipboardServeInterval = 0.05;

// The glyphs the program's French texts use: Latin-1, Latin Extended-A, the dashes, quotes and
// ellipsis of U+2010–U+2027, the arrow of "Page déplacée : 2 → 3.", the triangles of the search
// buttons (◀ ▶) and the disc of the modified mark (●).
// Latin text with French signs, the euro, the arrows and signs of the text format bar (⇤ ↔ ⇥ ☰ ⚠)
// and the minus sign of the rotation buttons.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0x202F, 0x202F, 0x20AC, 0x20AC,
                                0x2190, 0x21FF, 0x2212, 0x2212, 0x25B6, 0x25B6, 0x25C0, 0x25C0, 0x25CF, 0x25CF,
                                0x2630, 0x2630, 0x26A0, 0x26A0, 0};

// Fonts of edited paragraphs are rasterised at this size (points) and scaled when drawn.
constexpr float kBlockFontPixels = 24.0f;

Failure glfw_failure(Fault fault) {
    const char* description = nullptr;
    glfwGetError(&description);
    return Failure{fault, description != nullptr ? description : "GLFW"};
}

Window& owner(GLFWwindow* window) { return *static_cast<Window*>(glfwGetWindowUserPointer(window)); }

}  // namespace

Window::Window()
    : collector_([](int key, int scancode) { return glfwGetKeyName(key, scancode); },
                 [this]() -> std::string {
                     const char* text = glfwGetClipboardString(window_);
                     return text != nullptr ? text : "";
                 }) {}

std::expected<std::unique_ptr<Window>, Failure> Window::open(const WindowOptions& options) {
    if (glfwInit() != GLFW_TRUE) return std::unexpected(glfw_failure(Fault::WindowSystem));
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // On X11 and Windows window coordinates are pixels: let GLFW turn our points into them.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());

    std::unique_ptr<Window> window(new Window());
    // The toolbar's icons are SVG drawings: their rasteriser's one-time set-up is paid here, before
    // any document is open, rather than in the first frame that shows one.
    warm_up_svg_rasteriser();
    window->options_ = options;
    window->window_ = glfwCreateWindow(static_cast<int>(options.width), static_cast<int>(options.height),
                                       options.title.c_str(), nullptr, nullptr);
    if (window->window_ == nullptr) {
        Failure failure = glfw_failure(Fault::WindowCreation);
        glfwTerminate();
        return std::unexpected(std::move(failure));
    }
    glfwSetWindowUserPointer(window->window_, window.get());
    window->apply_size_limits();
    if (!options.icon.empty()) {
        GLFWimage image{options.icon.width, options.icon.height,
                        const_cast<unsigned char*>(options.icon.pixels.data())};
        glfwSetWindowIcon(window->window_, 1, &image);
    }
    glfwMakeContextCurrent(window->window_);
    keep_gl_driver_loaded();
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program keeps its own settings files
    io.LogFilename = nullptr;
    // A blinking text cursor would need a frame every half second while a field has focus.
    io.ConfigInputTextCursorBlink = false;
    io.BackendPlatformName = "pdf-zoxa-glfw";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    io.ClipboardUserData = window->window_;
    io.SetClipboardTextFn = [](void* user, const char* text) {
        glfwSetClipboardString(static_cast<GLFWwindow*>(user), text);
    };
    io.GetClipboardTextFn = [](void* user) -> const char* {
        return glfwGetClipboardString(static_cast<GLFWwindow*>(user));
    };
    configure_imgui_key_map(io);
    const float scale = window->pixels_per_point();
    if (!options.font_file.empty()) {
        // Rasterised at the screen's pixel size, drawn at its size in points.
        io.Fonts->AddFontFromFileTTF(options.font_file.c_str(), options.font_size * scale, nullptr, kGlyphRanges);
        for (const std::filesystem::path& extra : options.extra_font_files) {
            const std::filesystem::path& file = extra.empty() ? options.font_file : extra;
            io.Fonts->AddFontFromFileTTF(file.c_str(), options.font_size * scale, nullptr, kGlyphRanges);
        }
        io.FontGlobalScale = 1.0f / scale;
    }
    ImGui_ImplOpenGL3_Init("#version 130");
    ImGui_ImplOpenGL3_NewFrame();  // uploads the font atlas now rather than in the first frame
    window->imgui_ready_ = true;
    int framebuffer_width = 0, framebuffer_height = 0;
    glfwGetFramebufferSize(window->window_, &framebuffer_width, &framebuffer_height);
    warm_up_renderer(framebuffer_width, framebuffer_height);

    const int shapes[] = {GLFW_ARROW_CURSOR,   GLFW_IBEAM_CURSOR,   GLFW_ARROW_CURSOR,
                          GLFW_VRESIZE_CURSOR, GLFW_HRESIZE_CURSOR, GLFW_ARROW_CURSOR,
                          GLFW_ARROW_CURSOR,   GLFW_HAND_CURSOR,    GLFW_ARROW_CURSOR};
    for (int i = 0; i < ImGuiMouseCursor_COUNT; ++i) window->cursors_[i] = glfwCreateStandardCursor(shapes[i]);

    window->install_callbacks();
    window->last_frame_time_ = now();
    return window;
}

Window::~Window() {
    keep_clipboard_image_after_exit();
    if (imgui_ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
    for (GLFWcursor* cursor : cursors_) {
        if (cursor != nullptr) glfwDestroyCursor(cursor);
    }
    if (window_ != nullptr) glfwDestroyWindow(window_);
    glfwTerminate();
}

void Window::install_callbacks() {
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        owner(w).collector_.on_key(key, scancode, action, mods);
    });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int codepoint) { owner(w).collector_.on_char(codepoint); });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        Window& self = owner(w);
        const float k = self.points_per_coordinate();
        self.collector_.on_pointer_moved({static_cast<float>(x) * k, static_cast<float>(y) * k});
    });
    glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int entered) {
        if (entered == GLFW_FALSE) {
            owner(w).collector_.on_pointer_left();
        } else {
            owner(w).read_pointer();
        }
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
        owner(w).collector_.on_button(button, action, mods);
    });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) { owner(w).collector_.on_scroll(dx, dy); });
    glfwSetWindowCloseCallback(window_, [](GLFWwindow* w) { owner(w).collector_.on_close_requested(); });
    glfwSetDropCallback(window_, [](GLFWwindow* w, int count, const char** paths) {
        std::vector<std::filesystem::path> dropped;
        for (int i = 0; i < count; ++i) dropped.emplace_back(paths[i]);
        owner(w).collector_.on_drop(std::move(dropped));
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        owner(w).collector_.on_focus(focused == GLFW_TRUE);
        if (focused == GLFW_TRUE) owner(w).read_pointer();
    });
    glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) {
        owner(w).apply_size_limits();
        owner(w).collector_.on_window_changed();
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { owner(w).collector_.on_window_changed(); });
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { owner(w).collector_.on_window_changed(); });
}

float Window::points_per_coordinate() const {
    int window_width = 0, window_height = 0, pixel_width = 0, pixel_height = 0;
    glfwGetWindowSize(window_, &window_width, &window_height);
    glfwGetFramebufferSize(window_, &pixel_width, &pixel_height);
    const float pixels_per_coordinate =
        window_width > 0 && pixel_width > 0 ? static_cast<float>(pixel_width) / static_cast<float>(window_width) : 1.0f;
    return pixels_per_coordinate / pixels_per_point();
}

// GLFW reports the pointer when it moves, and on entering the window only when it stands elsewhere
// than where GLFW saw it last. A native dialog that opened over the resting pointer and closed
// again leaves it exactly there: without asking, the next click would land nowhere.
void Window::read_pointer() {
    if (glfwGetWindowAttrib(window_, GLFW_HOVERED) != GLFW_TRUE) return;
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    const float k = points_per_coordinate();
    collector_.on_pointer_moved({static_cast<float>(x) * k, static_cast<float>(y) * k});
}

void Window::apply_size_limits() {
    // The minimum size is in points; window coordinates may be pixels (X11, Windows).
    const float k = points_per_coordinate();
    glfwSetWindowSizeLimits(window_, static_cast<int>(std::ceil(options_.min_width / k)),
                            static_cast<int>(std::ceil(options_.min_height / k)), GLFW_DONT_CARE, GLFW_DONT_CARE);
}

void Window::wait_for_input(std::optional<double> wait) {
    // Other programs ask for an image on the clipboard through GTK, whose events GLFW does not
    // wait for: while one is offered, the wait is cut into short slices that let GTK answer.
    const double deadline = wait ? now() + *wait : std::numeric_limits<double>::infinity();
    while (clipboard_image_offered() && !collector_.has_pending()) {
        pump_gtk_events();
        const double left = deadline - now();
        if (left <= 0) return;
        glfwWaitEventsTimeout(std::min(left, kClipboardServeInterval));
    }
    if (collector_.has_pending()) return;
    if (!wait) {
        glfwWaitEvents();
    } else if (const double left = deadline - now(); left > 0) {
        glfwWaitEventsTimeout(left);
    }
}

FrameInput Window::next_input(std::optional<double> wait) {
    if (!collector_.has_pending()) wait_for_input(wait);
    // Pointer motion can arrive far faster than frames are useful: keep to the frame interval,
    // unless the last frame left work for this one.
    const double early = last_frame_time_ + FramePacer::kFrameInterval - now();
    if (early > 0 && !work_pending_) std::this_thread::sleep_for(std::chrono::duration<double>(early));
    glfwPollEvents();
    pump_gtk_events();
    // A click with no known pointer would be lost (a dialog of ours ran meanwhile, or the window
    // came back into view under it): the toolkit gets the pointer's place first.
    if (!collector_.pointer_known()) read_pointer();
    const double time = now();
    const float delta = static_cast<float>(std::max(time - last_frame_time_, 1.0e-4));
    last_frame_time_ = time;
    FrameInput input = collector_.take_frame(time, delta);

    int width = 0, height = 0;
    glfwGetWindowSize(window_, &width, &height);
    const float k = points_per_coordinate();
    input.screen_size = {static_cast<float>(width) * k, static_cast<float>(height) * k};
    input.pixels_per_point = pixels_per_point();
    input.fullscreen = fullscreen_;
    input.focused = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
    input.fonts_added = std::move(fonts_added_);
    fonts_added_.clear();
    ImGui_ImplOpenGL3_NewFrame();
    return input;
}

void Window::present(const WindowRequests& requests) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    // The toolkit's default clear colour: RGB 12, 12, 12 at alpha 180.
    glClearColor(12 / 255.0f, 12 / 255.0f, 12 / 255.0f, 180 / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Backgrounds as clears: the same pixels for far less work on a software renderer.
    if (ImDrawData* data = ImGui::GetDrawData(); data != nullptr && data->Valid) {
        const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        opaque_fills_.replace(*data, atlas.TexID, atlas.TexUvWhitePixel);
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window_);
    work_pending_ = requests.work_pending;

    update_cursor(requests.hide_cursor);
    if (!requests.fonts.empty()) {
        // Between frames, when the atlas is not in use; the frame that asked draws once more.
        GLint max_texture = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
        const float pixel_size = kBlockFontPixels * pixels_per_point();
        for (FrameInput::AddedFont& font : font_adder_.add(requests.fonts, pixel_size, max_texture)) {
            fonts_added_.push_back(std::move(font));
        }
        collector_.on_window_changed();
    }
    if (requests.title) glfwSetWindowTitle(window_, requests.title->c_str());
    if (requests.clipboard_text) glfwSetClipboardString(window_, requests.clipboard_text->c_str());
    if (requests.fullscreen) set_fullscreen(*requests.fullscreen);
    if (requests.cancel_close) glfwSetWindowShouldClose(window_, GLFW_FALSE);
    if (requests.close) {
        // Goes through the next frame like a click on the close button, so a frame can still
        // cancel it (unsaved changes).
        collector_.on_close_requested();
    }
}

void Window::update_cursor(bool hide) {
    const int wanted = hide ? ImGuiMouseCursor_None : ImGui::GetMouseCursor();
    if (wanted == current_cursor_) return;
    current_cursor_ = wanted;
    if (wanted == ImGuiMouseCursor_None) {
        glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
        return;
    }
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    const int index = wanted >= 0 && wanted < ImGuiMouseCursor_COUNT ? wanted : ImGuiMouseCursor_Arrow;
    glfwSetCursor(window_, cursors_[index]);
}

void Window::set_fullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        glfwGetWindowPos(window_, &windowed_x_, &windowed_y_);
        glfwGetWindowSize(window_, &windowed_width_, &windowed_height_);
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
        if (mode == nullptr) return;
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(window_, nullptr, windowed_x_, windowed_y_, windowed_width_, windowed_height_, 0);
    }
    fullscreen_ = on;
}

float Window::pixels_per_point() const {
    float x = 1.0f;
    float y = 1.0f;
    glfwGetWindowContentScale(window_, &x, &y);
    return x > 0 ? x : 1.0f;
}

double Window::now() { return glfwGetTime(); }

void Window::wake() { glfwPostEmptyEvent(); }

}  // namespace platform
