/*
 * Builds the panel sections shown for the active tool, in the toolkit's immediate mode: each call
 * draws the widgets and handles their input in the same frame. Colour, stroke width and opacity
 * are written straight into the caller's drafts through references, while button presses come back
 * as an optional action for the caller to carry out. Nothing is kept here between frames.
 */
#include "controls/tool_properties.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include <fmt/format.h>

#include "controls/colour_picker.h"
#include "controls/finite_drag.h"
#include "controls/im_colour.h"
#include "controls/opacity_row.h"
#include "controls/side_panels.h"

namespace app {

namespace {

constexpr std::size_t kBorder = 3;
constexpr float kPreviewWidth = 220.0f;
constexpr float kPreviewHeight = 90.0f;

// The text is aligned to the frame padding so that it sits level with the swatch beside it, whose
// own label is hidden by the ## prefix.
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

// The text goes through a "%s" format so that a percent sign in it is shown as it is.
void hint(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// The picture on a white card as wide as the panel allows, scaled down to fit.
void signature_preview(const platform::Texture& texture, const PanelPalette& palette) {
    const float w = std::min(ImGui::GetContentRegionAvail().x, kPreviewWidth);
    // The smaller ratio makes the picture fit both ways, and the cap of 1 never enlarges it. A 440
    // × 90 picture on a 220-point card gets min(0.5, 1) = 0.5 and is drawn 220 × 45.
    const float s =
        std::clamp(std::min(w / float(texture.width()), kPreviewHeight / float(texture.height())), 0.01f, 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = float(texture.height()) * s;
    const float image_width = float(texture.width()) * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + w, at.y + height), IM_COL32_WHITE, 2.0f);
    // The card keeps its full width when the height limits the scale, so a narrower picture is
    // centred on it.
    const float left = at.x + (w - image_width) / 2;
    draw->AddImage(texture.imgui_id(), ImVec2(left, at.y), ImVec2(left + image_width, at.y + height));
    draw->AddRect(at, ImVec2(at.x + w, at.y + height), im_colour(palette[kBorder]), 2.0f);
    // Draw list calls take no space in the layout; this reserves the card's area so that the next
    // widget lands below it.
    ImGui::Dummy(ImVec2(w, height));
}

}  // namespace

// The drafts struct is passed by value but holds references, so edits reach the caller's values.
// Each case shows just the rows that apply to its tools: text marks have no stroke width, and a
// note has a colour alone.
std::optional<ToolPropertiesAction> tool_options(const ToolOptionsLook& look, ToolDrafts drafts,
                                                 const PanelPalette& palette) {
    std::optional<ToolPropertiesAction> action;
    const std::string heading = fmt::format("Outil : {}", Tool::label(look.tool));
    switch (look.tool) {
        case Tool::Highlight:
        case Tool::Underline:
        case Tool::StrikeOut:
        case Tool::Squiggly:
        case Tool::FreeText:
        case Tool::AddText:
            panel_section_heading(heading, palette);
            colour_row(drafts.colour);
            opacity_row(drafts.opacity, look.dark);
            break;
        case Tool::Note:
            panel_section_heading(heading, palette);
            colour_row(drafts.colour);
            break;
        case Tool::Rectangle:
        case Tool::Ellipse:
        case Tool::Line:
        case Tool::Arrow:
        case Tool::Ink:
            panel_section_heading(heading, palette);
            colour_row(drafts.colour);
            stroke_row(drafts.stroke_width);
            opacity_row(drafts.opacity, look.dark);
            break;
        case Tool::Stamp:
            panel_section_heading("Tampon", palette);
            // Without the dialog the button stays visible but greyed and cannot be pressed. The
            // begin and end calls must stay paired whatever the button returns.
            ImGui::BeginDisabled(!look.stamp_dialog_available);
            if (ImGui::Button("Nouveau tampon…")) action = ToolPropertiesAction::NewStamp;
            ImGui::EndDisabled();
            hint("Cliquez sur la page pour poser le tampon.");
            break;
        // Also reached by tools without drafts, such as Selection.
        default:
            hint("Sélectionnez un élément (annotation, image, bloc de texte) pour voir ses propriétés.");
            break;
    }
    return action;
}

std::optional<ToolPropertiesAction> saved_signature_section(const SavedSignatureLook& look,
                                                            const PanelPalette& palette) {
    std::optional<ToolPropertiesAction> action;
    panel_section_heading("Signature", palette);
    // Three cases: nothing saved shows the hint, a saved signature with a picture shows it, and
    // one without a picture shows neither, though it can still be forgotten below.
    if (!look.saved) {
        hint("Aucune signature mémorisée.");
    } else if (look.preview) {
        signature_preview(*look.preview, palette);
    }
    ImGui::BeginDisabled(!look.dialog_available);
    if (ImGui::Button("Nouvelle signature…")) action = ToolPropertiesAction::NewSignature;
    ImGui::EndDisabled();
    // Outside the disabled block, so a saved signature can be forgotten even when the dialog is
    // unavailable.
    if (look.saved) {
        ImGui::SameLine();
        if (ImGui::Button("Oublier")) action = ToolPropertiesAction::ForgetSignature;
    }
    hint("Cliquez sur la page pour la placer, ou tracez un rectangle.");
    return action;
}

}  // namespace app
