// The tool sections of the properties panel, the signature section and the opacity row.
#include "controls/properties_panel.h"

#include <cmath>

#include <imgui.h>

#include <fmt/format.h>

#include "controls/colour_picker.h"
#include "controls/finite_drag.h"
#include "controls/im_colour.h"
#include "controls/side_panels.h"
#include "view/style.h"
#include "app/dialog_dispatcher.h"
#include "view/view_utilities.h"

namespace app {

namespace {

constexpr std::size_t kBorder = 3;
constexpr float kPreviewWidth = 220.0f;
constexpr float kPreviewHeight = 90.0f;

void opacity_square(float inner_factor, bool dark) {
    const int grey = dark ? 200 : 90;
    const auto scaled = [grey](float f) {
        const int c = int(std::lround(grey * f));
        return IM_COL32(c, c, c, int(std::lround(255 * f)));
    };
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float top = at.y + (ImGui::GetFrameHeight() - 14) / 2;
    draw->AddRectFilled(ImVec2(at.x, top), ImVec2(at.x + 14, top + 14), scaled(0.6f), 2.0f);
    draw->AddRectFilled(ImVec2(at.x + 1, top + 1), ImVec2(at.x + 13, top + 13), scaled(inner_factor), 2.0f);
    ImGui::Dummy(ImVec2(14, ImGui::GetFrameHeight()));
}

void colour_row(pdf::Rgba& colour) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Couleur");
    ImGui::SameLine();
    colour_swatch("##tool-colour", colour);
}

void stroke_row(float& width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Épaisseur");
    ImGui::SameLine();
    drag_float_finite("##stroke-width", width, 0.1f, 0.5f, 30.0f, "%.1f pt");
}

void hint(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

}  // namespace

bool opacity_row(float& value, bool dark) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Opacité");
    ImGui::SameLine();
    opacity_square(40.0f / 255.0f, dark);
    ImGui::SameLine();
    float copy = value;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float width = std::max(ImGui::GetContentRegionAvail().x - 14 - 52 - 3 * spacing, 40.0f);
    const SliderResponse response = thin_slider("opacity", copy, 0.05f, 1.0f, width, dark);
    hover_text(fmt::format("Opacité : {:.0f} %", value * 100).c_str());
    ImGui::SameLine();
    opacity_square(1.0f, dark);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(fmt::format("{:.0f} %", value * 100).c_str());
    if (!response.changed) return false;
    const float rounded = std::round(std::clamp(copy, 0.05f, 1.0f) * 100.0f) / 100.0f;
    if (!(std::abs(rounded - value) > 1.0f / 8388608.0f)) return false;
    value = rounded;
    return true;
}

void tool_section(AppState& state, const PanelPalette& palette) {
    const Tool tool = state.tool;
    const std::string heading = fmt::format("Outil : {}", Tool::label(tool));
    switch (tool) {
        case Tool::Highlight:
        case Tool::Underline:
        case Tool::StrikeOut:
        case Tool::Squiggly:
        case Tool::FreeText:
        case Tool::AddText:
            panel_section_heading(heading, palette);
            colour_row(state.tool_colour);
            opacity_row(state.shape_opacity, state.dark_theme);
            break;
        case Tool::Note:
            panel_section_heading(heading, palette);
            colour_row(state.tool_colour);
            break;
        case Tool::Rectangle:
        case Tool::Ellipse:
        case Tool::Line:
        case Tool::Arrow:
        case Tool::Ink:
            panel_section_heading(heading, palette);
            colour_row(state.tool_colour);
            stroke_row(state.shape_stroke_width);
            opacity_row(state.shape_opacity, state.dark_theme);
            break;
        case Tool::Stamp:
            panel_section_heading("Tampon", palette);
            ImGui::BeginDisabled(!has_dialog_body<Dialog::Stamp>());
            if (ImGui::Button("Nouveau tampon…")) state.open_stamp_dialog();
            ImGui::EndDisabled();
            hint("Cliquez sur la page pour poser le tampon.");
            break;
        case Tool::Signature:
            signature_section(state, palette);
            break;
        default:
            hint("Sélectionnez un élément (annotation, image, bloc de texte) pour voir ses propriétés.");
            break;
    }
}

void signature_section(AppState& state, const PanelPalette& palette) {
    panel_section_heading("Signature", palette);
    if (!state.saved_signature) {
        state.preview_texture.reset();
        hint("Aucune signature mémorisée.");
    } else {
        const std::string key(state.saved_signature->begin(), state.saved_signature->end());
        if (!state.preview_texture || state.preview_texture->first != key) {
            state.preview_texture.reset();
            if (auto image = platform::decode_image(*state.saved_signature)) {
                if (auto texture = platform::Texture::create(*image)) state.preview_texture.emplace(key, std::move(*texture));
            }
        }
        if (state.preview_texture && state.preview_texture->second.valid()) {
            const platform::Texture& texture = state.preview_texture->second;
            const float w = std::min(ImGui::GetContentRegionAvail().x, kPreviewWidth);
            const float s = std::clamp(std::min(w / float(texture.width()), kPreviewHeight / float(texture.height())),
                                       0.01f, 1.0f);
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const float height = float(texture.height()) * s;
            const float image_width = float(texture.width()) * s;
            ImDrawList* draw = ImGui::GetWindowDrawList();
            draw->AddRectFilled(at, ImVec2(at.x + w, at.y + height), IM_COL32_WHITE, 2.0f);
            const float left = at.x + (w - image_width) / 2;
            draw->AddImage(texture.imgui_id(), ImVec2(left, at.y), ImVec2(left + image_width, at.y + height));
            draw->AddRect(at, ImVec2(at.x + w, at.y + height), im_colour(palette[kBorder]), 2.0f);
            ImGui::Dummy(ImVec2(w, height));
        }
    }
    ImGui::BeginDisabled(!has_dialog_body<Dialog::Signature>());
    if (ImGui::Button("Nouvelle signature…")) state.open_dialog(Dialog(Dialog::Signature{}));
    ImGui::EndDisabled();
    if (state.saved_signature) {
        ImGui::SameLine();
        if (ImGui::Button("Oublier")) {
            state.forget_signature();
            state.preview_texture.reset();
        }
    }
    hint("Cliquez sur la page pour la placer, ou tracez un rectangle.");
}

}  // namespace app
