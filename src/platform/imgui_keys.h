#pragma once
// Dear ImGui 1.86 reads keys from io.KeysDown[], indexed as the platform layer chooses. Ours uses
// GLFW key codes, as the toolkit's own GLFW backend does, so every part of the program (and the
// headless test driver) agrees on what index a key has. A key is entered under the code of what it
// produces under the active layout (`Key`), not of where it sits: on an AZERTY keyboard the key
// marked Z is entered as GLFW_KEY_Z, so the toolkit's own Ctrl+Z undo in a text field follows the
// layout like our shortcuts do.

#include "platform/input.h"

struct ImGuiIO;

namespace platform {

void configure_imgui_key_map(ImGuiIO& io);

// The io.KeysDown[] index of a logical key; -1 for `Key::Unknown`.
int imgui_key_index(Key key);

}  // namespace platform
