#pragma once
// The faces the window loads beside the regular one (see app/run.cpp), for the few places that
// show strong or monospace text.

namespace app {

enum class UiFont { Regular = 0, Strong = 1, Mono = 2 };

// Pushes the face for the following widgets; the regular face when that one was not loaded (in
// tests, for example). Pair with ImGui::PopFont().
void push_ui_font(UiFont font);

}  // namespace app
