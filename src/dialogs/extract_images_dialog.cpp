/*
 * Draws one frame of the dialog body, from the folder row down to the buttons. The widgets write
 * straight into the draft, which therefore carries the input from one frame to the next, while the
 * return value reports only the button pressed in this frame. Neither the folder choice nor the
 * extraction happens here: the caller acts on the returned request.
 */
#include "dialogs/extract_images_dialog.h"

#include <imgui.h>

#include <algorithm>

#include "controls/text_fields.h"
#include "dialogs/dialog_text.h"

namespace app {

namespace {

constexpr std::uint32_t kLargestSide = 20000;  // pixels

// True when "Parcourir…" was pressed.
bool extract_images_folder_row(ExtractImagesDraft& draft) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Dossier");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(280.0f);
    input_text("##dossier", draft.folder);
    ImGui::SameLine();
    return ImGui::Button("Parcourir…");
}

void size_field(const char* text, const char* id, std::uint32_t& value) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
    const std::uint32_t low = 0, high = kLargestSide;
    ImGui::SetNextItemWidth(100.0f);
    ImGui::DragScalar(id, ImGuiDataType_U32, &value, 1.0f, &low, &high, "%u px", ImGuiSliderFlags_AlwaysClamp);
    // The widget clamps only while the user edits, so this also catches a draft that arrives too
    // large: 25000 becomes 20000. Being unsigned, the value needs no lower check.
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

ExtractImagesRequest dialog_extract_images(ExtractImagesDraft& draft, bool& keep) {
    const bool browse = extract_images_folder_row(draft);
    extract_images_size_row(draft);
    ImGui::Checkbox("N'extraire qu'une fois chaque image réutilisée", &draft.dedupe);
    weak_text("Toutes les pages sont parcourues. Les images sont enregistrées en PNG, sans modifier le PDF.");
    // The browse click was only remembered above, so that the rows below it are still drawn in the
    // frame of the click.
    if (extract_images_dialog_buttons(keep)) return ExtractImagesRequest::Extract;
    return browse ? ExtractImagesRequest::ChooseFolder : ExtractImagesRequest::None;
}

}  // namespace app
