// The body of the Outils menu: the tools that change page content, the pending redaction zones,
// the handwritten signature and the document-wide services.
#include "controls/menus.h"

#include <imgui.h>

namespace app {

void menu_tools(const MenuBarLook& look, MenuBarOutcome& outcome) {
    using enum MenuChoice;
    for (Tool tool : {Tool::AddText, Tool::EditText, Tool::Redact, Tool::Image, Tool::Link}) tool_entry(look, outcome, tool);
    const bool zones = look.redaction_zones;
    choice_entry(look, outcome, ApplyRedactions, "redact", "Appliquer les caviardages", "Ctrl+Maj+R", zones);
    choice_entry(look, outcome, DiscardRedactions, "eraser", "Effacer les caviardages en attente", {}, zones);
    ImGui::Separator();
    tool_entry(look, outcome, Tool::Signature);
    dialog_entry(look, outcome, NewSignature, "signature", "Nouvelle signature…");
    choice_entry(look, outcome, ForgetSignature, "signature-off", "Oublier la signature mémorisée", {},
                 look.saved_signature);
    ImGui::Separator();
    dialog_entry(look, outcome, Compress, "compress", "Compresser le PDF…");
    dialog_entry(look, outcome, Ocr, "magic", "Reconnaissance de texte (OCR)…");
    dialog_entry(look, outcome, ExtractImages, "image", "Extraire les images intégrées…");
    ImGui::Separator();
    choice_entry(look, outcome, FlattenAll, "layers", "Aplatir annotations et formulaires");
}

}  // namespace app
