#pragma once
// Drives real Dear ImGui frames without a window: synthetic pointer, key and text input, one frame
// per press or release (Dear ImGui 1.86 reads io.MousePos, io.MouseDown[] and io.KeysDown[] once
// per frame). Keys are GLFW key codes, the indices our window layer uses in io.KeysDown[].

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace test {

// A textured quad of the last frame (an image or an icon; the font atlas is left out).
struct DrawnImage {
    ImTextureID texture = nullptr;
    ImVec2 min;
    ImVec2 max;
    ImU32 tint = 0;  // the vertex colour
};

// Where a text was drawn in the last frame: the box of its visible glyphs.
struct DrawnText {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

// Every place where `utf8` was drawn in the last frame with the current font, in drawing order
// (later ones lie on top). Glyphs are recognised by their place in the font atlas, so characters
// the font lacks match any other missing character; spaces, which draw nothing, match anything.
std::vector<DrawnText> drawn_texts(std::string_view utf8);

class HeadlessGui {
public:
    explicit HeadlessGui(float width = 1400, float height = 900);
    ~HeadlessGui();
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // Runs one frame: NewFrame, `draw`, Render. Input set before the call applies to this frame.
    void frame(const std::function<void()>& draw);

    void move_mouse(float x, float y);
    void set_mouse_button(int button, bool down);
    // Press at (x, y) for one frame, release for the next, running `draw` in both.
    void click(float x, float y, const std::function<void()>& draw, int button = 0);
    void set_key(int glfw_key, bool down);
    void set_modifiers(bool ctrl, bool shift, bool alt);
    // Press for one frame, release for the next, running `draw` in both.
    void tap_key(int glfw_key, const std::function<void()>& draw);
    void type_text(std::string_view utf8);
    void scroll(float wheel_y);

    // The images drawn by the last frame, in drawing order.
    std::vector<DrawnImage> images() const;

    ImGuiContext* context() const { return context_; }

private:
    ImGuiContext* context_ = nullptr;
};

}  // namespace test
