// The properties panel: the choice of its section and the sections of a selection.
#include "controls/properties_panel.h"

#include <algorithm>

#include <imgui.h>

#include <fmt/format.h>

#include "annotations/listing.h"
#include "controls/side_panels.h"
#include "controls/style.h"
#include "controls/ui_fonts.h"
#include "view/view_utilities.h"

namespace app {

namespace {

// Limit given to elide_text for both previews, the selected text and an annotation's contents.
constexpr std::size_t kShownTextChars = 160;

// Wrapped text in the style's disabled colour. A wrap position of 0 means the right edge of the
// window's content. Passing both ends of the view means it needs no terminating zero.
void weak(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

// Controls whose operation is not part of the program yet: shown, and disabled.
void unavailable_buttons(std::initializer_list<const char*> labels) {
    ImGui::BeginDisabled();
    bool first = true;
    for (const char* text : labels) {
        // Joined to the previous button's line, except for the first, which must not climb onto
        // whatever was drawn before.
        if (!first) ImGui::SameLine();
        first = false;
        ImGui::Button(text);
    }
    ImGui::EndDisabled();
}

// Characters (Unicode scalar values) of well-formed UTF-8: the bytes that start one.
std::size_t character_count(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx and are skipped. "aé" is 61 C3 A9: 61 and C3
    // count, A9 does not, which gives 2.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void arrow_hint() { weak("Flèches : déplacer (Maj : 10 pt). Alt + Gauche/Droite : tourner."); }

// Reads object_selection without testing it, so call it only when properties_section() has
// answered Objects. The image, text block and text selection sections rely on their own answers in
// the same way.
void objects_section(const AppState& state, const PanelPalette& palette) {
    const ObjectSelection& selection = *state.object_selection;
    panel_section_heading("Sélection multiple", palette);
    label(fmt::format("{} élément(s) — page {}", selection.elements.size(), selection.page + 1));
    // Heights are top minus bottom because y grows upwards here: top 700 and bottom 650 give 50. A
    // rectangle whose edges are reversed shows 0 rather than a negative size.
    label(fmt::format("Cadre : {:.0f} × {:.0f} pt", std::max(selection.bounds.right - selection.bounds.left, 0.0f),
                      std::max(selection.bounds.top - selection.bounds.bottom, 0.0f)));
    unavailable_buttons({"Supprimer"});
    arrow_hint();
}

void image_section(const AppState& state, const PanelPalette& palette) {
    const SelectedImage& image = *state.selected_image;
    panel_section_heading("Image", palette);
    label(fmt::format("Page {}", image.page + 1));
    label(fmt::format("Taille : {:.0f} × {:.0f} pt", std::max(image.rect.right - image.rect.left, 0.0f),
                      std::max(image.rect.top - image.rect.bottom, 0.0f)));
    unavailable_buttons({"Copier", "Extraire…", "Supprimer"});
    arrow_hint();
}

void text_block_section(const AppState& state, const PanelPalette& palette) {
    panel_section_heading("Bloc de texte", palette);
    label(fmt::format("Page {}", state.selected_text_block->page + 1));
    unavailable_buttons({"Modifier le texte", "Copier", "Supprimer"});
    arrow_hint();
}

void text_selection_section(AppState& state, Frame& frame, const PanelPalette& palette) {
    const pdf::TextSelection& selection = *state.view.text_selection;
    panel_section_heading("Texte sélectionné", palette);
    // The count covers the whole selection, while the preview below may be shortened.
    label(fmt::format("Page {} — {} caractère(s)", selection.page + 1, character_count(selection.text)));
    weak(elide_text(selection.text, kShownTextChars));
    if (ImGui::Button("Copier (Ctrl+C)")) state.copy_selected_text(frame);
}

// Part of annotation_section() for a record that carries a form field; `record.form` must be set,
// as it is read unchecked.
void form_field_form(const pdf::AnnotationInfo& record) {
    const pdf::FormFieldInfo& field = *record.form;
    ImGui::Separator();
    label(fmt::format("Champ : {}", pdf::field_kind_label(field.type_name)));
    if (field.name) label("Nom : " + *field.name);
    if (!field.options.empty()) {
        std::string joined;
        // The separator is added only once something has been joined: "A", "B", "C" become "A, B,
        // C".
        for (const std::string& option : field.options) joined += (joined.empty() ? "" : ", ") + option;
        label("Choix : " + joined);
    }
    // Tested before `read_only`, so a check box or radio button shows its state whether or not it
    // can be changed.
    if (field.type_name == "Checkbox" || field.type_name == "RadioButton") {
        // The toolkit wants a pointer to a bool it may write, and the field is const, hence the
        // local copy.
        bool checked = field.checked;
        ImGui::BeginDisabled();
        ImGui::Checkbox("Coché", &checked);
        ImGui::EndDisabled();
    } else if (field.read_only) {
        weak("Champ en lecture seule.");
    } else {
        if (field.value) label("Valeur : " + *field.value);
        unavailable_buttons({"Remplir ce champ…"});
    }
}

void annotation_section(AppState& state, const pdf::AnnotationInfo& record) {
    push_ui_font(UiFont::Strong);
    label(pdf::annotation_kind_label(record.kind));
    ImGui::PopFont();
    // Only the annotation's index comes from the record; the page is the one the view is on. Both
    // are 0-based and shown from 1.
    label(fmt::format("Page {} — annotation #{}", state.view.current_page + 1, record.index + 1));
    // A form field replaces the contents preview and the delete button, so the rest is skipped.
    if (record.form) {
        form_field_form(record);
        return;
    }
    ImGui::Separator();
    label("Contenu");
    weak(elide_text(record.contents, kShownTextChars));
    unavailable_buttons({"Supprimer"});
}

}  // namespace

// Picks the section by fixed priority, the first match winning: objects, image, annotation, text
// block, text selection, then the tool. An object, image or text block selection counts only if it
// was made at the document's current generation. One stored at generation 7 is passed over once
// the document is at 8, though it is not cleared here. Changing the order changes what is shown
// when several selections are present at once.
PropertiesSection properties_section(const AppState& state) {
    const std::uint64_t generation = state.doc.generation();
    if (state.object_selection && state.object_selection->generation == generation) return PropertiesSection::Objects;
    if (state.selected_image && state.selected_image->generation == generation) return PropertiesSection::Image;
    if (state.selected_annotation()) return PropertiesSection::Annotation;
    if (state.selected_text_block && state.selected_text_block->generation == generation) {
        return PropertiesSection::TextBlock;
    }
    if (state.view.text_selection) return PropertiesSection::TextSelection;
    return PropertiesSection::Tool;
}

// The section is worked out again on each call from the same state the section functions then
// read. That is what lets them dereference their selections unchecked, so nothing may alter the
// state between the choice and the drawing.
void properties_panel(AppState& state, Frame& frame, const PanelPalette& palette) {
    switch (properties_section(state)) {
        case PropertiesSection::Objects: objects_section(state, palette); break;
        case PropertiesSection::Image: image_section(state, palette); break;
        case PropertiesSection::Annotation:
            // properties_section() returns only the kind, so the record is fetched again here and
            // held for the length of the call. Nothing is drawn if there is none.
            if (const auto record = state.selected_annotation()) annotation_section(state, *record);
            break;
        case PropertiesSection::TextBlock: text_block_section(state, palette); break;
        case PropertiesSection::TextSelection: text_selection_section(state, frame, palette); break;
        case PropertiesSection::Tool: tool_section(state, palette); break;
    }
}

}  // namespace app
