/*
 * Shows a colour picker, and swatches that open it in a pop-up. Both colour_swatch overloads go
 * through swatch_and_pop_up, which calls colour_picker; bytes become floats for the toolkit and
 * are turned back afterwards. The result is true, and the caller's colour written, only when the
 * bytes differ.
 */
#include "controls/colour_picker.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Rounds rather than truncates, so a byte divided by 255 comes back as itself; 0.5 gives 127.5,
// hence 128.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

ImVec4 to_vec(const pdf::Rgba& c, bool with_alpha) {
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, with_alpha ? c.a / 255.0f : 1.0f);
}

pdf::Rgba from_vec(const ImVec4& v) { return {to_byte(v.x), to_byte(v.y), to_byte(v.z), to_byte(v.w)}; }

ImGuiColorEditFlags swatch_flags(bool with_alpha) {
    return ImGuiColorEditFlags_NoTooltip |
           (with_alpha ? ImGuiColorEditFlags_AlphaPreviewHalf : ImGuiColorEditFlags_NoAlpha);
}

bool swatch_and_pop_up(const char* id, pdf::Rgba& colour, bool with_alpha) {
    // The id keeps several swatches in one window apart, since they share the names "##swatch" and
    // "colour-picker".
    ImGui::PushID(id);
    if (ImGui::ColorButton("##swatch", to_vec(colour, with_alpha), swatch_flags(with_alpha))) {
        ImGui::OpenPopup("colour-picker");
    }
    bool changed = false;
    if (ImGui::BeginPopup("colour-picker")) {
        changed = colour_picker(colour, with_alpha);
        ImGui::EndPopup();
    }
    ImGui::PopID();
    return changed;
}

}  // namespace

bool colour_picker(pdf::Rgba& colour, bool with_alpha) {
    // The toolkit keeps one reference colour for the open picker: the one the pop-up opened with.
    ImGuiContext& g = *GImGui;
    // Taken only on the first frame; later it would follow the edits and "Initiale" would have
    // nothing to restore.
    if (ImGui::IsWindowAppearing()) g.ColorPickerRef = to_vec(colour, with_alpha);

    ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoLabel |
                                ImGuiColorEditFlags_NoOptions | ImGuiColorEditFlags_NoSmallPreview |
                                ImGuiColorEditFlags_DisplayHex;
    flags |= with_alpha ? (ImGuiColorEditFlags_AlphaBar | ImGuiColorEditFlags_AlphaPreviewHalf)
                        : ImGuiColorEditFlags_NoAlpha;
    const ImVec4 before = to_vec(colour, with_alpha);
    float values[4] = {before.x, before.y, before.z, before.w};
    bool changed = ImGui::ColorPicker4("##picker", values, flags);

    const ImVec2 size(ImGui::GetFrameHeight() * 2, ImGui::GetFrameHeight());
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Nouvelle");
    ImGui::SameLine();
    ImGui::ColorButton("##new", ImVec4(values[0], values[1], values[2], values[3]), swatch_flags(with_alpha), size);
    ImGui::SameLine();
    ImGui::TextUnformatted("Initiale");
    ImGui::SameLine();
    if (ImGui::ColorButton("##initial", g.ColorPickerRef, swatch_flags(with_alpha), size)) {
        values[0] = g.ColorPickerRef.x;
        values[1] = g.ColorPickerRef.y;
        values[2] = g.ColorPickerRef.z;
        values[3] = g.ColorPickerRef.w;
        changed = true;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Revenir à la couleur initiale");
    if (!changed) return false;
    pdf::Rgba picked = from_vec(ImVec4(values[0], values[1], values[2], values[3]));
    // to_vec passed an alpha of 1, so the colour's own alpha is put back.
    if (!with_alpha) picked.a = colour.a;
    // A tiny move can round to the same bytes (0.503 * 255 is 128.3, again 128) and is not
    // reported as a change.
    if (picked == colour) return false;
    colour = picked;
    return true;
}

bool colour_swatch(const char* id, pdf::Rgb& colour) {
    // An Rgb has no alpha, so an opaque copy is edited and copied back only on a change.
    pdf::Rgba full = pdf::Rgba::opaque(colour);
    if (!swatch_and_pop_up(id, full, false)) return false;
    colour = full.rgb();
    return true;
}

bool colour_swatch(const char* id, pdf::Rgba& colour) { return swatch_and_pop_up(id, colour, true); }

}  // namespace app
