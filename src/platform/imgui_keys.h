#pragma once
// Dear ImGui 1.86 reads keys from io.KeysDown[], indexed as the platform layer chooses. Ours uses
// GLFW key codes, as the toolkit's own GLFW backend does, so every part of the program (and the
// headless test driver) agrees on what index a key has.

struct ImGuiIO;

namespace platform {

void configure_imgui_key_map(ImGuiIO& io);

}  // namespace platform
