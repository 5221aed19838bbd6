#include "platform/window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "platform/imgui_keys.h"

namespace platform {

namespace {

// The glyphs the program's French texts use: Latin-1, Latin Extended-A, and the dashes, quotes
// and ellipsis of U+2010–U+2027.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0};

std::string glfw_error_text() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : "GLFW";
}

}  // namespace

std::expected<std::unique_ptr<Window>, std::string> Window::open(const WindowOptions& options) {
    if (glfwInit() != GLFW_TRUE) return std::unexpected("initialisation de GLFW : " + glfw_error_text());
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());

    std::unique_ptr<Window> window(new Window());
    window->window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (window->window_ == nullptr) {
        std::string reason = glfw_error_text();
        glfwTerminate();
        return std::unexpected("création de la fenêtre : " + reason);
    }
    glfwSetWindowSizeLimits(window->window_, options.min_width, options.min_height, GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
    if (!options.icon.empty()) {
        GLFWimage image{options.icon.width, options.icon.height,
                        const_cast<unsigned char*>(options.icon.pixels.data())};
        glfwSetWindowIcon(window->window_, 1, &image);
    }
    glfwMakeContextCurrent(window->window_);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program keeps its own settings files
    configure_imgui_key_map(io);
    const float scale = window->pixels_per_point();
    if (!options.font_file.empty()) {
        io.Fonts->AddFontFromFileTTF(options.font_file.c_str(), options.font_size * scale, nullptr,
                                     kGlyphRanges);
        io.FontGlobalScale = 1.0f / scale;
    }
    ImGui_ImplGlfw_InitForOpenGL(window->window_, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    window->imgui_ready_ = true;
    return window;
}

Window::~Window() {
    if (imgui_ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
    if (window_ != nullptr) glfwDestroyWindow(window_);
    glfwTerminate();
}

bool Window::close_requested() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

void Window::set_close_requested(bool requested) {
    glfwSetWindowShouldClose(window_, requested ? GLFW_TRUE : GLFW_FALSE);
}

void Window::begin_frame(double timeout_seconds) {
    if (timeout_seconds > 0) {
        glfwWaitEventsTimeout(timeout_seconds);
    } else {
        glfwPollEvents();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
}

void Window::end_frame() {
    ImGui::Render();
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    // The toolkit's default clear colour: RGB 12, 12, 12 at alpha 180.
    glClearColor(12 / 255.0f, 12 / 255.0f, 12 / 255.0f, 180 / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window_);
}

void Window::set_title(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

float Window::pixels_per_point() const {
    float x = 1.0f;
    float y = 1.0f;
    glfwGetWindowContentScale(window_, &x, &y);
    return x > 0 ? x : 1.0f;
}

}  // namespace platform
