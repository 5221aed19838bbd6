/*
 * Draws the bodies that collect a note's text, a link's target or a bookmark's title. Each edits
 * its draft first and then passes the shared button row a condition computed from it, so the text
 * typed in this frame already decides whether "Ajouter" is enabled. The annotation or bookmark
 * itself is made by the caller.
 */
#include "dialogs/note_link_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "controls/text_fields.h"

namespace app {

namespace {

constexpr float kNoteFieldWidth = 320.0f;
constexpr int kNoteFieldRows = 5;

// Empty text counts as blank too, since the search then finds nothing.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos; }

bool add_or_cancel(bool& keep, bool can_add = true) {
    // A disabled button can't be clicked, so the result is false whenever `can_add` is. "Annuler"
    // lies outside the disabled part and stays usable.
    ImGui::BeginDisabled(!can_add);
    const bool add = ImGui::Button("Ajouter");
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return add;
}

}  // namespace

bool dialog_note(NoteDraft& draft, bool& keep) {
    ImGui::TextUnformatted("Contenu de la note :");
    const float height = ImGui::GetTextLineHeight() * kNoteFieldRows + ImGui::GetStyle().FramePadding.y * 2;
    input_text_multiline("##contenu", draft.contents, kNoteFieldWidth, height);
    return add_or_cancel(keep, !blank(draft.contents));
}

bool dialog_link(LinkDraft& draft, std::uint64_t page_count, bool& keep) {
    // Both texts stay as typed while the user switches between the two kinds.
    if (ImGui::RadioButton("Adresse web", !draft.to_page)) draft.to_page = false;
    ImGui::SameLine();
    if (ImGui::RadioButton("Page du document", draft.to_page)) draft.to_page = true;
    if (draft.to_page) {
        // Keeps the range valid and the cast lossless: a count of 0 gives 1, and one beyond 32
        // bits gives the largest 32-bit value.
        const std::uint32_t last = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(page_count, 1, UINT32_MAX));
        ImGui::TextUnformatted("Aller à la page :");
        ImGui::SameLine();
        std::uint32_t first = 1;
        ImGui::SetNextItemWidth(80.0f);
        ImGui::DragScalar("##page", ImGuiDataType_U32, &draft.target, 0.2f, &first, &last, "%u",
                          ImGuiSliderFlags_AlwaysClamp);
        // The widget clamps only on an edit; this also corrects a stored target, such as 9 in a
        // five-page document, which becomes 5.
        draft.target = std::clamp(draft.target, first, last);
        ImGui::SameLine();
        ImGui::TextUnformatted(fmt::format("sur {}", page_count).c_str());
    } else {
        ImGui::TextUnformatted("Adresse :");
        ImGui::SetNextItemWidth(kNoteFieldWidth);
        input_text("##adresse", draft.url);
    }
    return add_or_cancel(keep, draft.to_page || !blank(draft.url));
}

bool dialog_bookmark(BookmarkDraft& draft, bool enter_pressed, bool& keep) {
    constexpr float kTitleWidth = 300.0f;
    if (draft.parent) ImGui::TextUnformatted(fmt::format("Sous-signet de « {} ».", draft.parent->title).c_str());
    // The draft counts pages from 0, the reader from 1.
    ImGui::TextUnformatted(fmt::format("Le signet mène à la page {}.", draft.page + 1).c_str());
    ImGui::SetNextItemWidth(kTitleWidth);
    input_text("##titre", draft.title);
    // Both are needed: the field also loses focus on a click elsewhere, and Enter may be pressed
    // while another item has the focus.
    bool confirm = ImGui::IsItemDeactivated() && enter_pressed;
    if (add_or_cancel(keep, !blank(draft.title))) confirm = true;
    return confirm;
}

}  // namespace app
