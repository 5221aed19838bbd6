#include "dialogs/note_link_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "controls/text_fields.h"

namespace app {

namespace {

constexpr float kNoteFieldWidth = 320.0f;
constexpr int kNoteFieldRows = 5;

bool add_or_cancel(bool& keep) {
    const bool add = ImGui::Button("Ajouter");
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return add;
}

}  // namespace

bool dialog_note(NoteDraft& draft, bool& keep) {
    ImGui::TextUnformatted("Contenu de la note :");
    const float height = ImGui::GetTextLineHeight() * kNoteFieldRows + ImGui::GetStyle().FramePadding.y * 2;
    input_text_multiline("##contenu", draft.contents, kNoteFieldWidth, height);
    return add_or_cancel(keep);
}

bool dialog_link(LinkDraft& draft, std::uint64_t page_count, bool& keep) {
    // Both texts stay as typed while the user switches between the two kinds.
    if (ImGui::RadioButton("Adresse web", !draft.to_page)) draft.to_page = false;
    ImGui::SameLine();
    if (ImGui::RadioButton("Page du document", draft.to_page)) draft.to_page = true;
    if (draft.to_page) {
        const std::uint32_t last = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(page_count, 1, UINT32_MAX));
        ImGui::TextUnformatted("Aller à la page :");
        ImGui::SameLine();
        std::uint32_t first = 1;
        ImGui::SetNextItemWidth(80.0f);
        ImGui::DragScalar("##page", ImGuiDataType_U32, &draft.target, 0.2f, &first, &last, "%u",
                          ImGuiSliderFlags_AlwaysClamp);
        draft.target = std::clamp(draft.target, first, last);
        ImGui::SameLine();
        ImGui::TextUnformatted(fmt::format("sur {}", page_count).c_str());
    } else {
        ImGui::TextUnformatted("Adresse :");
        input_text("##adresse", draft.url);
    }
    return add_or_cancel(keep);
}

}  // namespace app
