#include "dialogs/paragraph_dialog.h"

#include <imgui.h>

#include "controls/format_bar.h"
#include "text/writing_faces.h"

namespace app {

namespace {

constexpr float kFieldWidth = 460.0f;
constexpr float kFieldRows = 8.0f;

}  // namespace

bool dialog_paragraph(ParagraphDraft& draft, platform::FrameInput& input, platform::WindowRequests& window,
                      bool& keep) {
    // A system family chosen in the bar joins the block's fonts, so the commit can write it; the
    // field itself draws with the toolkit's fonts only. The bar names the faces the commit writes.
    const std::vector<pdf::FontEntry> shown = pdf::WritingFaces(draft.block, draft.text.to_spans()).shown_fonts();
    format_bar_for_text_edit(draft.editor, draft.text, draft.align, draft.typing, draft.block.fonts, {}, &shown);

    RichTextLook look;
    look.scale = 1.0f;
    look.width = kFieldWidth;
    look.height = ImGui::GetTextLineHeightWithSpacing() * kFieldRows;
    look.align = draft.align;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + look.width, at.y + look.height),
                                              ImGui::GetColorU32(ImGuiCol_FrameBg));
    rich_text_edit("rich-edit-text", draft.editor, draft.text, draft.typing, look, input, window);

    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kFieldWidth);
    ImGui::TextDisabled(
        "Polices Helvetica (gras, italique). Les lignes sont recomposées dans la largeur d'origine ; le gras n'est "
        "visible ici que par une taille légèrement plus grande.");
    ImGui::PopTextWrapPos();

    const bool apply = ImGui::Button("Appliquer");
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return apply;
}

}  // namespace app
