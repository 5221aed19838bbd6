#pragma once
// Our own event queue between the window system and the toolkit: the window's callbacks land here,
// in arrival order, and each frame takes the events gathered since the previous one as a
// `FrameInput`, which the program reads (and changes) before the toolkit is given it.
//
// The callbacks take GLFW's codes (key codes, actions, modifier bits) and pointer positions already
// converted to points; nothing here calls GLFW, so tests drive it directly.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/input.h"

namespace platform {

// What a key produces under the active keyboard layout: `native_key` is GLFW's key code (its
// position on a US keyboard), `layout_name` what the layout prints on it (glfwGetKeyName), or null
// for keys that print nothing. Letters follow the layout. Digits follow it too, but a digit-row key
// that prints something else (the AZERTY row "&é\"'(-è_çà") stays its digit, so Ctrl+1 works there.
Key logical_key(int native_key, const char* layout_name);

// The zoom ratio of one wheel notch turned with Ctrl held (upwards zooms in); touch-pads send
// fractions of notches.
inline constexpr float kZoomPerWheelNotch = 1.1f;
float zoom_ratio_of_wheel(float notches);

class InputCollector {
public:
    // Names a key under the active layout (glfwGetKeyName in the window; a table in tests).
    using KeyNamer = std::function<const char*(int native_key, int scancode)>;
    // Reads the clipboard's text when a paste is requested.
    using ClipboardReader = std::function<std::string()>;

    InputCollector(KeyNamer namer, ClipboardReader clipboard);

    void on_key(int native_key, int scancode, int action, int mods);
    void on_char(unsigned int codepoint);
    void on_pointer_moved(Point position);
    void on_pointer_left();
    void on_button(int button, int action, int mods);
    void on_scroll(double dx, double dy);
    void on_close_requested();
    void on_drop(std::vector<std::filesystem::path> paths);
    void on_focus(bool focused);
    // The window was resized, exposed or moved to another screen: it needs drawing again.
    void on_window_changed();

    // Something arrived since the last frame was taken.
    bool has_pending() const { return pending_; }
    // Whether the pointer's place over the window is known.
    bool pointer_known() const { return next_.pointer.has_value(); }

    // Hands over everything gathered since the last call; held keys, buttons, pointer and
    // modifiers carry on into the next frame.
    FrameInput take_frame(double time, float delta_time);

private:
    void push(InputEvent event);
    void track_modifier(int native_key, bool down);

    KeyNamer namer_;
    ClipboardReader clipboard_;
    FrameInput next_;
    // Held keys by native code, with the logical key they produced when pressed, so a release finds
    // the key it ends even if the layout changed meanwhile.
    std::unordered_map<int, Key> held_;
    bool pending_ = false;
};

}  // namespace platform
