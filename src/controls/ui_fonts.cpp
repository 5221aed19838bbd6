/*
 * Selects a loaded face by its index in the shared font atlas.
 */
#include "controls/ui_fonts.h"

#include <imgui.h>

namespace app {

void push_ui_font(UiFont font) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const int index = static_cast<int>(font);
    // With one font loaded, Mono (2) pushes the current font again, so PopFont stays balanced.
    ImGui::PushFont(index < atlas->Fonts.Size ? atlas->Fonts[index] : ImGui::GetFont());
}

}  // namespace app
