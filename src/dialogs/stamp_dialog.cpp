/*
 * Draws the stamp dialog for one frame: a grid that edits the draft in place, a hint and two
 * buttons. The preset list and the text field work on the same label. Only the confirming click
 * returns true; cancelling clears `keep` and leaves the draft as edited.
 */
#include "dialogs/stamp_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "controls/colour_picker.h"
#include "controls/combo_contents.h"
#include "controls/text_fields.h"
#include "dialogs/dialog_grid.h"

namespace app {

namespace {

constexpr float kGridColumnGap = 16.0f;
constexpr float kGridRowGap = 8.0f;
constexpr float kTextWidth = 240.0f;
constexpr float kSizeWidth = 120.0f;

}  // namespace

void stamp_grid(StampDraft& draft) {
    // Half the gap goes on each side of a cell: 16 becomes 8 left and right, 8 becomes 4 above and
    // below.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(kGridColumnGap / 2, kGridRowGap / 2));
    if (ImGui::BeginTable("stamp-grid", 2, ImGuiTableFlags_SizingFixedFit)) {
        grid_label("Modèle");
        ImGui::SetNextItemWidth(kTextWidth);
        // The preview is the label itself, so a text typed by hand shows here too.
        if (ImGui::BeginCombo("##stamp-preset", draft.text.c_str())) {
            combo_stamp_texts(draft.text);
            ImGui::EndCombo();
        }
        grid_label("Texte");
        ImGui::SetNextItemWidth(kTextWidth);
        input_text("##stamp-text", draft.text);
        grid_label("Couleur");
        colour_swatch("##stamp-colour", draft.colour);
        grid_label("Taille");
        ImGui::SetNextItemWidth(kSizeWidth);
        // AlwaysClamp holds typed sizes to 8 … 96 as well.
        ImGui::DragFloat("##stamp-size", &draft.size, 0.2f, 8.0f, 96.0f, "%.0f pt", ImGuiSliderFlags_AlwaysClamp);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

StampDialogChoice stamp_dialog_buttons() {
    StampDialogChoice choice = StampDialogChoice::None;
    if (ImGui::Button("Utiliser")) choice = StampDialogChoice::Use;
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) choice = StampDialogChoice::Cancel;
    return choice;
}

bool dialog_insert_stamp(StampDraft& draft, bool& keep) {
    stamp_grid(draft);
    ImGui::TextDisabled("Cliquez sur la page pour poser le tampon, ou faites glisser pour définir sa taille.");
    switch (stamp_dialog_buttons()) {
        // The label is not checked here: a blank one also returns true.
        case StampDialogChoice::Use: return true;
        case StampDialogChoice::Cancel: keep = false; break;
        case StampDialogChoice::None: break;
    }
    return false;
}

}  // namespace app
