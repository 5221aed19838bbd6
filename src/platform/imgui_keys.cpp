/*
 * Ties the toolkit's key table to GLFW codes from two sides. One function tells the toolkit which
 * io.KeysDown[] slot to read for each key it knows by name; the other turns a logical `Key` into
 * the slot a press is to be entered in. The two must give the same code for the same key, or a
 * press lands in a slot the toolkit does not look at.
 */
#include "platform/imgui_keys.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace platform {

void configure_imgui_key_map(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = GLFW_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    // `Key` has a single Enter, which imgui_key_index sends to GLFW_KEY_ENTER, so that function
    // never returns this slot.
    io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
}

int imgui_key_index(Key key) {
    const int k = static_cast<int>(key);
    // The offsets work because both enumerations run without gaps here: Key::C is 2 past Key::A,
    // and 65 + 2 = 67 is GLFW_KEY_C.
    if (key >= Key::A && key <= Key::Z) return GLFW_KEY_A + (k - static_cast<int>(Key::A));
    if (key >= Key::Num0 && key <= Key::Num9) return GLFW_KEY_0 + (k - static_cast<int>(Key::Num0));
    if (key >= Key::F1 && key <= Key::F12) return GLFW_KEY_F1 + (k - static_cast<int>(Key::F1));
    switch (key) {
        case Key::Tab: return GLFW_KEY_TAB;
        case Key::Left: return GLFW_KEY_LEFT;
        case Key::Right: return GLFW_KEY_RIGHT;
        case Key::Up: return GLFW_KEY_UP;
        case Key::Down: return GLFW_KEY_DOWN;
        case Key::Home: return GLFW_KEY_HOME;
        case Key::End: return GLFW_KEY_END;
        case Key::PageUp: return GLFW_KEY_PAGE_UP;
        case Key::PageDown: return GLFW_KEY_PAGE_DOWN;
        case Key::Insert: return GLFW_KEY_INSERT;
        case Key::Delete: return GLFW_KEY_DELETE;
        case Key::Backspace: return GLFW_KEY_BACKSPACE;
        case Key::Enter: return GLFW_KEY_ENTER;
        case Key::Escape: return GLFW_KEY_ESCAPE;
        case Key::Space: return GLFW_KEY_SPACE;
        // GLFW has no code for a main-row plus, so every plus uses the keypad's and stays apart
        // from Equals.
        case Key::Plus: return GLFW_KEY_KP_ADD;
        case Key::Equals: return GLFW_KEY_EQUAL;
        case Key::Minus: return GLFW_KEY_MINUS;
        // Not a valid index: test for it before touching io.KeysDown[].
        default: return -1;
    }
}

}  // namespace platform
