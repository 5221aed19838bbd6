/*
 * Draws the strengths as radio buttons from a table, with two buttons beneath, and leaves the
 * compression to the caller. A choice is written into the caller's `preset` at once, so it is
 * still there on the next frame. Cancelling clears `keep` and leaves `preset` alone.
 */
#include "dialogs/compress_dialog.h"

#include <imgui.h>

#include <fmt/format.h>

#include "dialogs/dialog_text.h"

namespace app {

namespace {

struct PresetLabel {
    CompressPreset preset;
    const char* name;
    const char* description;
};
constexpr PresetLabel kPresets[] = {
    {CompressPreset::Light, "Léger", "qualité quasi identique (images à 150 ppp max)"},
    {CompressPreset::Balanced, "Équilibré", "bon compromis (images à 110 ppp max)"},
    {CompressPreset::Strong, "Fort", "poids minimal (images à 72 ppp max)"},
};

// "Compresser" and "Annuler", both always enabled; true for "Compresser".
bool compress_dialog_buttons(bool& keep) {
    const bool compress = ImGui::Button("Compresser");
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return compress;
}

}  // namespace

bool dialog_compress(CompressPreset& preset, bool& keep) {
    for (const PresetLabel& label : kPresets) {
        const std::string text = fmt::format("{} — {}", label.name, label.description);
        // The whole text is also the button's ImGui ID, so two rows must not read the same.
        if (ImGui::RadioButton(text.c_str(), preset == label.preset)) preset = label.preset;
    }
    weak_text("Appliquée au document en mémoire (annulable). Enregistrez pour la conserver.");
    return compress_dialog_buttons(keep);
}

}  // namespace app
