/*
 * Draws the text-recognition settings, a status line and the buttons. Language, resolution and
 * page scope are edited in the draft, while the list of pages, or the error in working it out,
 * comes ready-made from the caller. The status line shows the first obstacle found, or a summary
 * when there are pages to process. The start button repeats those conditions and adds a language
 * that isn't blank; the run itself is left to the caller.
 */
#include "dialogs/ocr_dialog.h"

#include <imgui.h>

#include <fmt/format.h>

#include "controls/combo_contents.h"
#include "controls/text_fields.h"
#include "dialogs/dialog_text.h"
#include "pdf/unicode_space.h"

namespace app {

bool dialog_ocr(OcrDraft& draft, const pdf::Result<std::vector<std::size_t>>& pages, bool& keep) {
    if (ImGui::BeginTable("ocr-settings", 2)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("Langue");
        ImGui::TableNextColumn();
        ImGui::BeginGroup();
        ImGui::SetNextItemWidth(90.0f);
        input_text("##ocr-language", draft.language);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(110.0f);
        // The closed list shows a fixed caption because the language in use stands in the text
        // field beside it; both edit the same string.
        if (ImGui::BeginCombo("##ocr-lang", "Installées")) {
            combo_ocr_languages(draft.language, draft.languages);
            ImGui::EndCombo();
        }
        ImGui::EndGroup();
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("Résolution");
        ImGui::TableNextColumn();
        const std::uint32_t low = 150, high = 600;
        ImGui::SetNextItemWidth(120.0f);
        ImGui::DragScalar("##ocr-dpi", ImGuiDataType_U32, &draft.resolution, 1.0f, &low, &high, "%u ppp",
                          ImGuiSliderFlags_AlwaysClamp);
        // Also corrects a draft that arrives out of range, which the widget leaves alone until it
        // is edited: 72 becomes 150.
        draft.resolution = std::clamp(draft.resolution, low, high);
        ImGui::EndTable();
    }
    ImGui::TextUnformatted("Pages");
    if (ImGui::RadioButton("Page courante", draft.scope == printing::PrintScope::Current))
        draft.scope = printing::PrintScope::Current;
    if (ImGui::RadioButton("Toutes les pages", draft.scope == printing::PrintScope::All))
        draft.scope = printing::PrintScope::All;
    if (ImGui::RadioButton("Plage :", draft.scope == printing::PrintScope::Custom))
        draft.scope = printing::PrintScope::Custom;
    ImGui::SameLine();
    // Outside "Plage" the field is greyed rather than hidden, and its text stays in the draft for
    // when the user comes back to it.
    ImGui::BeginDisabled(draft.scope != printing::PrintScope::Custom);
    ImGui::SetNextItemWidth(140.0f);
    input_text("##ocr-range", draft.range_text);
    ImGui::EndDisabled();

    // The order matters: a missing program is reported before a bad range, and `pages` is read
    // only once it is known to hold a list rather than an error.
    if (!draft.tesseract) {
        red_text("Tesseract n'est pas installé. Installez-le pour activer l'OCR :\n"
                 "• Fedora : sudo dnf install tesseract tesseract-langpack-fra\n"
                 "• Debian/Ubuntu : sudo apt install tesseract-ocr tesseract-ocr-fra");
    } else if (!pages) {
        red_text(pages.error().message());
    } else if (!pages->empty()) {
        weak_text(fmt::format("Tesseract : {}. {} page(s). Une couche de texte invisible est ajoutée : le rendu reste "
                              "identique, le texte devient sélectionnable et cherchable.",
                              draft.tesseract->string(), pages->size()),
                  kDialogTextWidth);
    } else {
        red_text("Aucune page dans cette plage.");
    }

    // The `&&` chain tests `pages` before looking inside it. A blank language has no message of
    // its own: it only greys the button.
    const bool can_start = draft.tesseract && !pdf::trim_unicode_space(draft.language).empty() && pages && !pages->empty();
    ImGui::BeginDisabled(!can_start);
    const bool start = ImGui::Button("Lancer l'OCR");
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return start;
}

}  // namespace app
