// The tool sections of the properties panel, the signature section and the opacity row.
#include "app/properties_panel.h"

#include <cmath>

#include <imgui.h>

#include <fmt/format.h>

#include "controls/colour_picker.h"
#include "controls/finite_drag.h"
#include "controls/im_colour.h"
#include "controls/opacity_row.h"
#include "controls/side_panels.h"
#include "view/style.h"
#include "app/dialog_dispatcher.h"
#include "view/view_utilities.h"

namespace app {

namespace {

constexpr std::size_t kBorder = 3;
constexpr float kPreviewWidth = 220.0f;
constexpr float kPreviewHeight = 90.0f;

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

void tool_section(AppState& state, const PanelPalette& palette) {
    const Tool tool = state.tools.tool;
    const std::string heading = fmt::format("Outil : {}", Tool::label(tool));
    switch (tool) {
        case Tool::Highlight:
        case Tool::Underline:
        case Tool::StrikeOut:
        case Tool::Squiggly:
        case Tool::FreeText:
        case Tool::AddText:
            panel_section_heading(heading, palette);
            colour_row(state.tools.tool_colour);
            opacity_row(state.tools.shape_opacity, state.config.dark_theme);
            break;
        case Tool::Note:
            panel_section_heading(heading, palette);
            colour_row(state.tools.tool_colour);
            break;
        case Tool::Rectangle:
        case Tool::Ellipse:
        case Tool::Line:
        case Tool::Arrow:
        case Tool::Ink:
            panel_section_heading(heading, palette);
            colour_row(state.tools.tool_colour);
            stroke_row(state.tools.shape_stroke_width);
            opacity_row(state.tools.shape_opacity, state.config.dark_theme);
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
    if (!state.tools.saved_signature) {
        state.tools.preview_texture.reset();
        hint("Aucune signature mémorisée.");
    } else {
        const std::string key(state.tools.saved_signature->begin(), state.tools.saved_signature->end());
        if (!state.tools.preview_texture || state.tools.preview_texture->first != key) {
            state.tools.preview_texture.reset();
            if (auto image = platform::decode_image(*state.tools.saved_signature)) {
                if (auto texture = platform::Texture::create(*image)) state.tools.preview_texture.emplace(key, std::move(*texture));
            }
        }
        if (state.tools.preview_texture && state.tools.preview_texture->second.valid()) {
            const platform::Texture& texture = state.tools.preview_texture->second;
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
    if (state.tools.saved_signature) {
        ImGui::SameLine();
        if (ImGui::Button("Oublier")) {
            state.forget_signature();
            state.tools.preview_texture.reset();
        }
    }
    hint("Cliquez sur la page pour la placer, ou tracez un rectangle.");
}

}  // namespace app
