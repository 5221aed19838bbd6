#include "dialogs/extract_images_dialog.h"

#include <imgui.h>

#include <algorithm>

#include "app/app_state.h"
#include "controls/text_fields.h"
#include "dialogs/dialog_text.h"
#include "platform/utf8.h"

namespace app {

namespace {

constexpr std::uint32_t kLargestSide = 20000;  // pixels

void extract_images_folder_row(ExtractImagesDraft& draft, AppState& state) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Dossier");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(280.0f);
    input_text("##dossier", draft.folder);
    ImGui::SameLine();
    if (ImGui::Button("Parcourir…")) {
        if (const auto chosen = state.ask_folder("Dossier de destination")) {
            draft.folder = platform::to_utf8_lossy(chosen->native());
        }
    }
}

void size_field(const char* text, const char* id, std::uint32_t& value) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
    const std::uint32_t low = 0, high = kLargestSide;
    ImGui::SetNextItemWidth(100.0f);
    ImGui::DragScalar(id, ImGuiDataType_U32, &value, 1.0f, &low, &high, "%u px", ImGuiSliderFlags_AlwaysClamp);
    value = std::min(value, kLargestSide);
}

void extract_images_size_row(ExtractImagesDraft& draft) {
    size_field("Largeur min.", "##largeur", draft.min_width);
    ImGui::SameLine();
    size_field("Hauteur min.", "##hauteur", draft.min_height);
}

bool extract_images_dialog_buttons(bool& keep) {
    const bool extract = ImGui::Button("Extraire");
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return extract;
}

}  // namespace

bool dialog_extract_images(ExtractImagesDraft& draft, AppState& state, bool& keep) {
    extract_images_folder_row(draft, state);
    extract_images_size_row(draft);
    ImGui::Checkbox("N'extraire qu'une fois chaque image réutilisée", &draft.dedupe);
    weak_text("Toutes les pages sont parcourues. Les images sont enregistrées en PNG, sans modifier le PDF.");
    return extract_images_dialog_buttons(keep);
}

}  // namespace app
