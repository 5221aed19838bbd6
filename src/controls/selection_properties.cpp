/*
 * Draws the properties of the current selection and turns the widgets' answers into one
 * PropertiesOutcome per frame. The section functions at the end each start from an empty outcome
 * and pass it by reference through the helpers above them, which fill in their own fields. Page
 * objects and form fields are only read here, and what the user asks of them leaves through the
 * outcome. Annotation drafts and the typed angle are instead edited in place, through references
 * the caller supplies. The order of the calls is the order of the rows on screen.
 */
#include "controls/selection_properties.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "annotations/listing.h"
#include "controls/colour_picker.h"
#include "controls/finite_drag.h"
#include "controls/icon_buttons.h"
#include "controls/opacity_row.h"
#include "controls/rotation_buttons.h"
#include "controls/side_panels.h"
#include "controls/text_fields.h"
#include "controls/ui_fonts.h"
#include "platform/utf8.h"
#include "view/view_utilities.h"

namespace app {

namespace {

// Limits the excerpt only: the character count printed above it covers the whole selection.
constexpr std::size_t kShownTextChars = 160;

// Dimmed text that wraps at the right edge of the window, which is what a wrap position of 0
// means. Each push needs its pop, or later widgets inherit the colour and the wrapping.
void weak(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// Passing both ends allows a view without a terminating null, and a % in a field's name or value
// stays plain text because nothing is formatted here.
void label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

void arrow_hint() { weak("Flèches : déplacer (Maj : 10 pt). Alt + Gauche/Droite : tourner."); }

struct LayerButton {
    std::string_view icon;
    std::string_view label;
    std::string_view shortcut;
    pdf::LayerMove move;
};
// Listed from front to back, which is also the order of the buttons from left to right. The
// shortcuts here are hint text and bind no key.
constexpr LayerButton kLayerButtons[] = {
    {"layer-front", "Mettre au premier plan", "Ctrl+Maj+Haut", pdf::LayerMove::Front},
    {"layer-forward", "Avancer d'un plan", "Ctrl+Haut", pdf::LayerMove::Forward},
    {"layer-backward", "Reculer d'un plan", "Ctrl+Bas", pdf::LayerMove::Backward},
    {"layer-back", "Mettre à l'arrière-plan", "Ctrl+Maj+Bas", pdf::LayerMove::Back},
};

// "Ordre des plans" and its four buttons, then the arrow-key hint.
void layer_part(const PropertiesLook& look, PropertiesOutcome& outcome) {
    label("Ordre des plans");
    bool first = true;
    for (const LayerButton& button : kLayerButtons) {
        if (!first) ImGui::SameLine();
        first = false;
        const std::string hover = fmt::format("{} ({})", button.label, button.shortcut);
        if (toolbar_icon_button(look.icons, look.dark, look.pixels_per_point, button.icon, hover, false, true)) {
            outcome.layer = button.move;
        }
    }
    arrow_hint();
}

// A button asking for a page context command, disabled while that command is not built.
void context_button(const char* text, CommandId id, KnownCommand known, PropertiesOutcome& outcome) {
    ImGui::BeginDisabled(!known(id));
    // Assigned on a press only: a section calls this twice with one outcome, and an unconditional
    // assignment in the second call would erase the first button's command.
    if (ImGui::Button(text)) outcome.command = id;
    ImGui::EndDisabled();
}

void delete_button(PropertiesOutcome& outcome) {
    if (ImGui::Button("Supprimer")) outcome.remove = true;
}

// The rotation row, when the selection can turn, and the opacity row, when it has page objects.
void rotation_and_opacity_rows(const SelectionRows& rows, bool dark, PropertiesOutcome& outcome) {
    if (rows.angle) outcome.rotate_to = rotation_buttons(rows.angle_text, rows.angle_editing, *rows.angle);
    if (rows.opacity) {
        // The row edits a copy, since the selection's value is changed by the caller from the
        // outcome.
        float value = *rows.opacity;
        if (opacity_row(value, dark)) outcome.opacity = value;
    }
}

// Sums the text of the spans, so a line break that no span holds is not counted.
std::size_t block_characters(const pdf::TextBlock& block) {
    std::size_t count = 0;
    for (const auto& span : block.spans) count += platform::character_count(span.text);
    return count;
}

// Needs `record.form` to be set; annotation_section tests it before calling.
void form_field_form(const pdf::AnnotationInfo& record, PropertiesOutcome& outcome) {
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
        // ImGui flips this copy on a click, so the outcome carries the state asked for: clicking a
        // ticked box reports false, while no click leaves the optional empty.
        bool checked = field.checked;
        if (ImGui::Checkbox("Coché", &checked)) outcome.checked = checked;
    } else if (field.read_only) {
        weak("Champ en lecture seule.");
    } else {
        if (field.value) label("Valeur : " + *field.value);
        if (ImGui::Button("Remplir ce champ…")) outcome.fill_field = true;
    }
}

// Decides which kinds get the width row in annotation_form. Names are compared exactly, case
// included, and a kind not listed shows no such row.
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
    // `align` is the position in kAlignments (0 left, 1 centred, 2 right), so reordering the names
    // would change what a stored value means.
    for (std::uint8_t i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine();
        // A Selectable without a size fills the available width; the text's own size lets the
        // three share a line. Clicking the alignment already chosen reports no change.
        if (ImGui::Selectable(kAlignments[i], style.align == i, 0, ImGui::CalcTextSize(kAlignments[i])) &&
            style.align != i) {
            style.align = i;
            changes.text = true;
        }
    }
    bool filled = style.fill.has_value();
    if (ImGui::Checkbox("Couleur de fond", &filled)) {
        // Ticking starts from white and unticking drops the colour, so a fill removed and ticked
        // again does not regain its former colour.
        style.fill = filled ? std::optional<pdf::Rgb>(pdf::Rgb{255, 255, 255}) : std::nullopt;
        changes.fill = true;
    }
    // Tested after the check box has acted, so the swatch appears or goes in the same frame. The
    // |= below keeps the flag set by the tick when the swatch itself reports no change.
    if (style.fill) {
        ImGui::SameLine();
        changes.fill |= colour_swatch("##fond", *style.fill);
    }
}

// The annotation form: every change of this frame is reported at once, to be applied as one update.
void annotation_form(const pdf::AnnotationInfo& record, const AnnotationDrafts& drafts, bool dark,
                     PropertiesOutcome& outcome) {
    AnnotationChanges& changes = outcome.annotation;
    ImGui::Separator();
    label("Contenu");
    changes.contents = input_text_multiline("##contenu", drafts.contents, ImGui::GetContentRegionAvail().x,
                                            ImGui::GetTextLineHeight() * 3 + ImGui::GetStyle().FramePadding.y * 2);
    ImGui::AlignTextToFramePadding();
    label("Couleur");
    ImGui::SameLine();
    changes.colour = colour_swatch("##couleur", drafts.colour);
    if (has_border(record.kind)) {
        ImGui::AlignTextToFramePadding();
        label(record.kind == "FreeText" ? "Bordure" : "Épaisseur");
        ImGui::SameLine();
        changes.width = drag_float_finite("##bordure", drafts.properties.border_width, 0.1f, 0.0f, 30.0f, "%.1f pt");
    }
    // Edits the draft in place, unlike the row for page objects, so only the fact of a change is
    // reported.
    changes.opacity = opacity_row(drafts.properties.opacity, dark);
    if (drafts.text_box) text_box_rows(*drafts.text_box, changes);
    delete_button(outcome);
}

}  // namespace

PropertiesOutcome objects_section(const ObjectSelection& selection, const SelectionRows& rows,
                                  const PropertiesLook& look) {
    PropertiesOutcome outcome;
    panel_section_heading("Sélection multiple", look.palette);
    label(fmt::format("{} élément(s) — page {}", selection.elements.size(), selection.page + 1));
    // The height is top minus bottom because PDF coordinates grow upwards: top 700 and bottom 650
    // give 50 pt. The max shows 0 instead of a negative size if the edges are reversed.
    label(fmt::format("Cadre : {:.0f} × {:.0f} pt", std::max(selection.bounds.right - selection.bounds.left, 0.0f),
                      std::max(selection.bounds.top - selection.bounds.bottom, 0.0f)));
    rotation_and_opacity_rows(rows, look.dark, outcome);
    delete_button(outcome);
    layer_part(look, outcome);
    return outcome;
}

PropertiesOutcome image_section(const SelectedImage& image, const SelectionRows& rows, KnownCommand known,
                                const PropertiesLook& look) {
    PropertiesOutcome outcome;
    panel_section_heading("Image", look.palette);
    label(fmt::format("Page {}", image.page + 1));
    label(fmt::format("Taille : {:.0f} × {:.0f} pt", std::max(image.rect.right - image.rect.left, 0.0f),
                      std::max(image.rect.top - image.rect.bottom, 0.0f)));
    rotation_and_opacity_rows(rows, look.dark, outcome);
    context_button("Copier", "copy_image", known, outcome);
    ImGui::SameLine();
    context_button("Extraire…", "extract_image", known, outcome);
    ImGui::SameLine();
    delete_button(outcome);
    layer_part(look, outcome);
    return outcome;
}

PropertiesOutcome text_block_section(const pdf::TextBlock& block, const SelectionRows& rows, KnownCommand known,
                                     const PropertiesLook& look) {
    PropertiesOutcome outcome;
    panel_section_heading("Bloc de texte", look.palette);
    label(fmt::format("Page {} — {} ligne(s), {} caractère(s)", block.page + 1, block.line_count, block_characters(block)));
    rotation_and_opacity_rows(rows, look.dark, outcome);
    outcome.edit_text = ImGui::Button("Modifier le texte");
    ImGui::SameLine();
    context_button("Copier", "copy_block", known, outcome);
    ImGui::SameLine();
    delete_button(outcome);
    layer_part(look, outcome);
    return outcome;
}

PropertiesOutcome text_selection_section(const pdf::TextSelection& selection, const PanelPalette& palette) {
    PropertiesOutcome outcome;
    panel_section_heading("Texte sélectionné", palette);
    label(fmt::format("Page {} — {} caractère(s)", selection.page + 1, platform::character_count(selection.text)));
    weak(elide_text(selection.text, kShownTextChars));
    outcome.copy_text = ImGui::Button("Copier (Ctrl+C)");
    return outcome;
}

PropertiesOutcome annotation_section(std::uint64_t page, const pdf::AnnotationInfo& record, const AnnotationDrafts& drafts,
                                     bool dark) {
    PropertiesOutcome outcome;
    push_ui_font(UiFont::Strong);
    label(pdf::annotation_kind_label(record.kind));
    ImGui::PopFont();
    label(fmt::format("Page {} — annotation #{}", page + 1, record.index + 1));
    // For a form field the drafts stay untouched, `outcome.annotation` keeps its defaults and
    // there is no "Supprimer" button.
    if (record.form) {
        form_field_form(record, outcome);
    } else {
        annotation_form(record, drafts, dark, outcome);
    }
    return outcome;
}

}  // namespace app
