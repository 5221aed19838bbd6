// The application's side of form fields: the Champ tool's dialog and placement, a click on a
// field, the two form dialogs' actions and flattening the form. Each words its own outcome (status
// line or Erreur dialog).
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/app_state.h"
#include "forms/form_operations.h"
#include "pdf/unicode_space.h"

namespace app {

namespace {

constexpr float kMinimumZone = 8.0f;
constexpr float kDefaultFieldWidth = 160.0f;
constexpr float kDefaultFieldHeight = 24.0f;

bool taken(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> split_options(std::string_view text) {
    std::vector<std::string> options;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = pdf::trim_unicode_space(text.substr(start, comma - start));
        if (!piece.empty()) options.emplace_back(piece);
        start = comma + 1;
    }
    return options;
}

}  // namespace

// Opens the new-field dialog proposing "champ{n}", the smallest n ≥ 1 no field bears.
void AppState::open_field_dialog() {
    const std::vector<std::string> names = forms::form_field_names(doc);
    NewFieldDraft draft;
    for (std::size_t n = 1;; ++n) {
        draft.name = fmt::format("champ{}", n);
        if (!taken(names, draft.name)) break;
    }
    open_dialog(Dialog(Dialog::NewField{std::move(draft)}));
}

// The Champ tool's drag (`zone`) or click (`at`) on `page`: the prepared field is created in
// the zone when it is at least 8 × 8 points, else in a 160 × 24 box whose top-left corner is
// `at`, under the prepared name made unique with a number. Without a prepared field the
// dialog opens instead.
void AppState::place_form_field(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> zone) {
    if (!tools.field_draft) {
        open_field_dialog();
        return;
    }
    pdf::Rect rect{at.x, at.y - kDefaultFieldHeight, at.x + kDefaultFieldWidth, at.y};
    if (zone && zone->right - zone->left >= kMinimumZone && zone->top - zone->bottom >= kMinimumZone) rect = *zone;

    // The prepared field keeps its name: every placement searches again from it.
    pdf::FieldSpec field_spec = *tools.field_draft;
    const std::vector<std::string> names = forms::form_field_names(doc);
    for (std::size_t n = 2; taken(names, field_spec.name); ++n) field_spec.name = fmt::format("{}{}", tools.field_draft->name, n);

    if (auto created = forms::create_form_field(doc, page, rect, field_spec); !created) {
        show_error("Champ impossible : " + created.error().message());
        return;
    }
    view.page_textures.clear();
    select_last_annotation(page);
    set_status_string(fmt::format("Champ « {} » ajouté.", field_spec.name));
}

// A click on a form field: a check box is toggled, a radio button selected, a text, combo or
// list field opens the fill dialog; read-only and other fields are only selected.
void AppState::form_field_click(std::uint64_t page, const pdf::AnnotationInfo& widget) {
    if (!widget.form) return;
    const pdf::FormFieldInfo& field = *widget.form;
    if (field.read_only) {
        select_annotation(page, widget);
        set_status_string(fmt::format("Champ « {} » en lecture seule.", field.name.value_or("?")));
        return;
    }
    const std::string& type = field.type_name;
    if (type == "Text" || type == "ListBox" || type == "ComboBox") {
        if (!field.name || field.name->empty()) {
            show_error("Ce champ de formulaire n'a pas de nom exploitable.");
            return;
        }
        select_annotation(page, widget);
        FillFieldDraft draft;
        draft.page = page;
        draft.annotation = widget.index;
        draft.field_name = *field.name;
        draft.type_name = type;
        draft.value = field.value.value_or("");
        draft.options = field.options;
        draft.multiline = field.multiline;
        open_dialog(Dialog(Dialog::FillField{std::move(draft)}));
        return;
    }
    if (type == "Checkbox" || type == "RadioButton") {
        const bool radio = type == "RadioButton";
        // The properties panel shows the field acted on, not the one selected before.
        select_annotation(page, widget);
        auto changed = forms::set_field_value(doc, page, widget.index, radio || !field.checked ? "true" : "false");
        if (!changed) {
            show_error("Formulaire : " + changed.error().message());
            return;
        }
        view.page_textures.clear();
        set_status(radio ? "Bouton radio sélectionné." : "Case à cocher mise à jour.");
        return;
    }
    select_annotation(page, widget);
    set_status("Champ non modifiable dans cette version.");
}

// "Continuer" of the new-field dialog: checks the draft and prepares the Champ tool with it.
void AppState::prepare_form_field(const NewFieldDraft& draft) {
    const std::vector<std::string> options = split_options(draft.options);
    const std::string name(pdf::trim_unicode_space(draft.name));
    if (name.empty()) {
        show_error("Le nom du champ est vide.");
        return;
    }
    if (taken(forms::form_field_names(doc), name)) {
        show_error("Un champ porte déjà ce nom.");
        return;
    }
    const bool choice = draft.kind == pdf::FieldKind::ComboBox || draft.kind == pdf::FieldKind::ListBox;
    if (choice && options.empty()) {
        show_error("Ajoutez au moins une option.");
        return;
    }
    pdf::FieldSpec field_spec;
    field_spec.name = name;
    field_spec.value = draft.kind == pdf::FieldKind::CheckBox ? (draft.checked ? "true" : "false") : draft.value;
    field_spec.options = options;
    field_spec.font_size = draft.font_size;
    field_spec.required = draft.required;
    field_spec.kind = draft.kind;
    tools.field_draft = std::move(field_spec);
    set_tool(Tool::Field);
    set_status("Glissez un rectangle sur la page pour placer le champ.");
}

// "Remplir" of the fill dialog.
void AppState::fill_form_field(const FillFieldDraft& draft) {
    if (auto filled = forms::fill_field(doc, draft.field_name, draft.value); !filled) {
        show_error("Remplissage impossible : " + filled.error().message());
        return;
    }
    view.page_textures.clear();
    set_status("Champ de formulaire rempli.");
}

// Formulaire > Aplatir les formulaires.
void AppState::flatten_form_fields() {
    auto removed = forms::flatten_form_fields(doc);
    if (!removed) {
        show_error("Aplatissement impossible : " + removed.error().message());
        return;
    }
    if (*removed == 0) {
        set_status("Aucun champ à aplatir.");
        return;
    }
    view.page_textures.clear();
    view.selected_annotation.reset();
    set_status_string(fmt::format("{} champ(s) aplati(s).", *removed));
}

}  // namespace app
