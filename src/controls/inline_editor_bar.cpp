/*
 * Draws the format controls and the closing buttons in one row, and reports clicks through flags
 * that the caller acts on.
 */
#include "controls/inline_editor_bar.h"

#include <imgui.h>

#include "view/style.h"

namespace app {

void inline_editor_bar(ParagraphEdit& edit, InlineEditorFlags& flags, const std::vector<pdf::FontEntry>& shown_fonts,
                       const SystemFontFinder& find) {
    // Overwritten on each call, unlike the button flags below, which change only on a click and
    // are not put back here.
    flags.bar_typing = format_bar_for_text_edit(edit.editor, edit.text, edit.align, edit.style, edit.block.fonts, find,
                                                &shown_fonts);
    ImGui::SameLine();
    ImGui::TextDisabled("|");
    ImGui::SameLine();
    if (ImGui::Button("Valider")) flags.validate = true;
    hover_text("Ctrl+Entrée");
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) flags.keep_open = false;
    hover_text("Échap");
    if (edit.target == EditTarget::Paragraph) {
        ImGui::SameLine();
        if (ImGui::Button("Éditeur complet")) flags.full_editor = true;
        hover_text("Ouvre la fenêtre d'édition");
    }
}

}  // namespace app
