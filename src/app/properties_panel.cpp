// The properties panel: the choice of its section and the sections of a selection.
#include "app/properties_panel.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include <fmt/format.h>

#include "controls/colour_picker.h"
#include "annotations/listing.h"
#include "controls/finite_drag.h"
#include "controls/icon_buttons.h"
#include "controls/rotation_buttons.h"
#include "objects/element_clipboard.h"
#include "platform/utf8.h"
#include "controls/side_panels.h"
#include "view/style.h"
#include "controls/text_fields.h"
#include "controls/ui_fonts.h"
#include "view/view_utilities.h"

namespace app {

namespace {

constexpr std::size_t kShownTextChars = 160;

void weak(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

void arrow_hint() { weak("Flèches : déplacer (Maj : 10 pt). Alt + Gauche/Droite : tourner."); }

struct LayerButton {
    std::string_view icon;
    std::string_view label;
    std::string_view shortcut;
    pdf::LayerMove move;
};
constexpr LayerButton kLayerButtons[] = {
    {"layer-front", "Mettre au premier plan", "Ctrl+Maj+Haut", pdf::LayerMove::Front},
    {"layer-forward", "Avancer d'un plan", "Ctrl+Haut", pdf::LayerMove::Forward},
    {"layer-backward", "Reculer d'un plan", "Ctrl+Bas", pdf::LayerMove::Backward},
    {"layer-back", "Mettre à l'arrière-plan", "Ctrl+Maj+Bas", pdf::LayerMove::Back},
};

// "Ordre des plans" and its four buttons, then the arrow-key hint.
void layer_part(AppState& state, const Frame& frame) {
    label("Ordre des plans");
    bool first = true;
    for (const LayerButton& button : kLayerButtons) {
        if (!first) ImGui::SameLine();
        first = false;
        const std::string hover = fmt::format("{} ({})", button.label, button.shortcut);
        if (toolbar_icon_button(state.icons, state.config.dark_theme, frame.input.pixels_per_point, button.icon, hover, false,
                                true)) {
            state.editing.layer_move = button.move;
            state.change_layer(button.move);
        }
    }
    arrow_hint();
}

// A button running a context-menu command on `page`, disabled while that command is not built.
void context_button(AppState& state, Frame& frame, const char* text, CommandId id, std::uint64_t page) {
    ImGui::BeginDisabled(!AppState::knows_context_command(id));
    if (ImGui::Button(text)) state.run_context_command(frame, page, id);
    ImGui::EndDisabled();
}

void delete_button(AppState& state) {
    if (ImGui::Button("Supprimer")) state.delete_selection();
}

// The rotation row and the opacity row of the page objects `objects` of `page`.
void rotation_and_opacity_rows(AppState& state, std::uint64_t page, const std::vector<std::uint64_t>& objects) {
    state.rotation_controls(rotation_buttons);
    const bool dark = state.config.dark_theme;
    state.set_selection_opacity([dark](float& value) { return opacity_row(value, dark); }, page, objects);
}

void objects_section(AppState& state, Frame& frame, const PanelPalette& palette) {
    const ObjectSelection& selection = *state.work.object_selection;
    panel_section_heading("Sélection multiple", palette);
    label(fmt::format("{} élément(s) — page {}", selection.elements.size(), selection.page + 1));
    label(fmt::format("Cadre : {:.0f} × {:.0f} pt", std::max(selection.bounds.right - selection.bounds.left, 0.0f),
                      std::max(selection.bounds.top - selection.bounds.bottom, 0.0f)));
    rotation_and_opacity_rows(state, selection.page, pdf::selected_object_indices(selection.elements));
    delete_button(state);
    layer_part(state, frame);
}

void image_section(AppState& state, Frame& frame, const PanelPalette& palette) {
    const SelectedImage image = *state.work.selected_image;
    panel_section_heading("Image", palette);
    label(fmt::format("Page {}", image.page + 1));
    label(fmt::format("Taille : {:.0f} × {:.0f} pt", std::max(image.rect.right - image.rect.left, 0.0f),
                      std::max(image.rect.top - image.rect.bottom, 0.0f)));
    rotation_and_opacity_rows(state, image.page, {image.object});
    context_button(state, frame, "Copier", "copy_image", image.page);
    ImGui::SameLine();
    context_button(state, frame, "Extraire…", "extract_image", image.page);
    ImGui::SameLine();
    delete_button(state);
    layer_part(state, frame);
}

std::size_t block_characters(const pdf::TextBlock& block) {
    std::size_t count = 0;
    for (const auto& span : block.spans) count += platform::character_count(span.text);
    return count;
}

void text_block_section(AppState& state, Frame& frame, const PanelPalette& palette) {
    const pdf::TextBlock& block = *state.work.selected_text_block;
    const std::uint64_t page = block.page;
    panel_section_heading("Bloc de texte", palette);
    label(fmt::format("Page {} — {} ligne(s), {} caractère(s)", page + 1, block.line_count, block_characters(block)));
    // A copy: the rows may change the document and re-stamp the block.
    const std::vector<std::uint64_t> objects = block.object_indices;
    rotation_and_opacity_rows(state, page, objects);
    // Acted on last: the editor takes the block out of the selection this section reads.
    const bool edit = ImGui::Button("Modifier le texte");
    ImGui::SameLine();
    context_button(state, frame, "Copier", "copy_block", page);
    ImGui::SameLine();
    delete_button(state);
    layer_part(state, frame);
    if (edit) state.edit_selected_text_block();
}

void text_selection_section(AppState& state, Frame& frame, const PanelPalette& palette) {
    const pdf::TextSelection& selection = *state.view.text_selection;
    panel_section_heading("Texte sélectionné", palette);
    label(fmt::format("Page {} — {} caractère(s)", selection.page + 1, platform::character_count(selection.text)));
    weak(elide_text(selection.text, kShownTextChars));
    if (ImGui::Button("Copier (Ctrl+C)")) state.copy_selected_text(frame);
}

void form_field_form(AppState& state, std::uint64_t page, const pdf::AnnotationInfo& record) {
    const pdf::FormFieldInfo& field = *record.form;
    ImGui::Separator();
    label(fmt::format("Champ : {}", pdf::field_kind_label(field.type_name)));
    if (field.name) label("Nom : " + *field.name);
    if (!field.options.empty()) {
        std::string joined;
        for (const std::string& option : field.options) joined += (joined.empty() ? "" : ", ") + option;
        label("Choix : " + joined);
    }
    if (field.type_name == "Checkbox" || field.type_name == "RadioButton") {
        bool checked = field.checked;
        if (ImGui::Checkbox("Coché", &checked)) state.set_selected_field_checked(checked);
    } else if (field.read_only) {
        weak("Champ en lecture seule.");
    } else {
        if (field.value) label("Valeur : " + *field.value);
        if (ImGui::Button("Remplir ce champ…")) state.form_field_click(page, record);
    }
}

bool has_border(std::string_view kind) {
    return kind == "Ink" || kind == "Line" || kind == "Square" || kind == "Circle" || kind == "FreeText";
}

// A text box's size, alignment and fill; the changes are marked in `changes`.
void text_box_rows(TextBoxStyle& style, AnnotationChanges& changes) {
    ImGui::AlignTextToFramePadding();
    label("Taille");
    ImGui::SameLine();
    changes.text |= drag_float_finite("##taille", style.font_size, 1.0f, 4.0f, 200.0f, "%.0f pt");
    constexpr const char* kAlignments[] = {"Gauche", "Centré", "Droite"};
    for (std::uint8_t i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine();
        if (ImGui::Selectable(kAlignments[i], style.align == i, 0, ImGui::CalcTextSize(kAlignments[i])) &&
            style.align != i) {
            style.align = i;
            changes.text = true;
        }
    }
    bool filled = style.fill.has_value();
    if (ImGui::Checkbox("Couleur de fond", &filled)) {
        style.fill = filled ? std::optional<pdf::Rgb>(pdf::Rgb{255, 255, 255}) : std::nullopt;
        changes.fill = true;
    }
    if (style.fill) {
        ImGui::SameLine();
        changes.fill |= colour_swatch("##fond", *style.fill);
    }
}

// The annotation form: every change of this frame is applied at once as one update.
void annotation_form(AppState& state, const pdf::AnnotationInfo& record) {
    state.refresh_annotation_properties(record);
    AnnotationChanges changes;
    ImGui::Separator();
    label("Contenu");
    changes.contents = input_text_multiline("##contenu", state.view.properties_edit, ImGui::GetContentRegionAvail().x,
                                            ImGui::GetTextLineHeight() * 3 + ImGui::GetStyle().FramePadding.y * 2);
    ImGui::AlignTextToFramePadding();
    label("Couleur");
    ImGui::SameLine();
    changes.colour = colour_swatch("##couleur", state.view.annotation_colour);
    if (has_border(record.kind)) {
        ImGui::AlignTextToFramePadding();
        label(record.kind == "FreeText" ? "Bordure" : "Épaisseur");
        ImGui::SameLine();
        changes.width = drag_float_finite("##bordure", state.editing.annotation_properties.border_width, 0.1f, 0.0f, 30.0f,
                                          "%.1f pt");
    }
    changes.opacity = opacity_row(state.editing.annotation_properties.opacity, state.config.dark_theme);
    if (state.view.text_box_style) text_box_rows(*state.view.text_box_style, changes);
    state.update_selected_annotation(changes);
    if (ImGui::Button("Supprimer")) state.delete_selection();
}

void annotation_section(AppState& state, const pdf::AnnotationInfo& record) {
    // The annotation's own page: the current page may have moved on while it stays selected.
    const std::uint64_t page = state.view.selected_annotation->page;
    push_ui_font(UiFont::Strong);
    label(pdf::annotation_kind_label(record.kind));
    ImGui::PopFont();
    label(fmt::format("Page {} — annotation #{}", page + 1, record.index + 1));
    if (record.form) {
        form_field_form(state, page, record);
    } else {
        annotation_form(state, record);
    }
}

}  // namespace

PropertiesSection properties_section(const AppState& state) {
    const std::uint64_t generation = state.doc.generation();
    if (state.work.object_selection && state.work.object_selection->generation == generation) return PropertiesSection::Objects;
    if (state.work.selected_image && state.work.selected_image->generation == generation) return PropertiesSection::Image;
    if (state.selected_annotation()) return PropertiesSection::Annotation;
    if (state.work.selected_text_block && state.work.selected_text_block->generation == generation) {
        return PropertiesSection::TextBlock;
    }
    if (state.view.text_selection) return PropertiesSection::TextSelection;
    return PropertiesSection::Tool;
}

void properties_panel(AppState& state, Frame& frame, const PanelPalette& palette) {
    switch (properties_section(state)) {
        case PropertiesSection::Objects: objects_section(state, frame, palette); break;
        case PropertiesSection::Image: image_section(state, frame, palette); break;
        case PropertiesSection::Annotation:
            if (const auto record = state.selected_annotation()) annotation_section(state, *record);
            break;
        case PropertiesSection::TextBlock: text_block_section(state, frame, palette); break;
        case PropertiesSection::TextSelection: text_selection_section(state, frame, palette); break;
        case PropertiesSection::Tool: tool_section(state, palette); break;
    }
}

}  // namespace app
