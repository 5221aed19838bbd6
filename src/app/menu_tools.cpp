// The body of the Outils menu: the tools that change page content, the pending redaction zones,
// the handwritten signature and the document-wide services. Entries whose operation or dialog
// does not exist yet are drawn disabled.
#include "app/menus.h"

#include <imgui.h>

#include "app/app_state.h"
#include "app/dialog_dispatcher.h"

namespace app {

void menu_tools(AppState& state, Frame& frame) {
    const MenuLook look = menu_look(state, frame);
    if (tool_entry(look, state, Tool::AddText)) state.set_tool(Tool::AddText);
    if (tool_entry(look, state, Tool::EditText)) state.set_tool(Tool::EditText);
    for (Tool tool : {Tool::Redact, Tool::Image, Tool::Link}) {
        if (tool_entry(look, state, tool)) state.set_tool(tool);
    }
    const bool zones = !state.view.pending_redactions.empty();
    if (menu_entry(look, "redact", "Appliquer les caviardages", "Ctrl+Maj+R", zones)) state.apply_redactions();
    if (menu_entry(look, "eraser", "Effacer les caviardages en attente", {}, zones)) state.discard_redaction_zones();
    ImGui::Separator();
    if (tool_entry(look, state, Tool::Signature)) state.set_tool(Tool::Signature);
    if (menu_entry(look, "signature", "Nouvelle signature…", {}, has_dialog_body<Dialog::Signature>())) {
        // Chosen directly, not through set_tool: no status, colour or cancelled gesture.
        state.tools.tool = Tool::Signature;
        state.open_dialog(Dialog(Dialog::Signature{}));
    }
    if (menu_entry(look, "signature-off", "Oublier la signature mémorisée", {}, state.tools.saved_signature.has_value())) {
        state.forget_signature();
    }
    ImGui::Separator();
    if (menu_entry(look, "compress", "Compresser le PDF…", {}, has_dialog_body<Dialog::Compress>())) {
        state.open_dialog(Dialog(Dialog::Compress{CompressPreset::Balanced}));
    }
    if (menu_entry(look, "magic", "Reconnaissance de texte (OCR)…", {}, has_dialog_body<Dialog::Ocr>())) {
        state.open_ocr_dialog();
    }
    if (menu_entry(look, "image", "Extraire les images intégrées…", {}, has_dialog_body<Dialog::ExtractImages>())) {
        state.open_extract_images_dialog();
    }
    ImGui::Separator();
    if (menu_entry(look, "layers", "Aplatir annotations et formulaires")) state.flatten_all();
}

}  // namespace app
