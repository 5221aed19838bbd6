/*
 * Draws the label half of a grid row, inside a table the caller has begun.
 */
#include "dialogs/dialog_grid.h"

#include <imgui.h>

namespace app {

void grid_label(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::TableNextColumn();
}

}  // namespace app
