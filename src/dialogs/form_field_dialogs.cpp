/*
 * Draws a grid that describes a form field to create, and a form that gives an existing field its
 * value. The widgets edit the caller's draft directly, so nothing is kept here between frames. In
 * the grid, the kind picked at the top decides which rows follow; in the fill form, the draft
 * selects one of three editors: a list of options, a multi-line box or a single line. Both end in
 * a button row that returns the confirming click and only ever clears `keep`, so the caller must
 * pass it in as true.
 */
#include "dialogs/form_field_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "annotations/listing.h"
#include "controls/combo_contents.h"
#include "view/input_queries.h"
#include "controls/text_fields.h"
#include "dialogs/dialog_grid.h"

namespace app {

namespace {

constexpr float kFillFieldWidth = 340.0f;
constexpr float kMultilineRows = 5;
// The new field's name, value and options: room for a few words.
constexpr float kNewFieldTextWidth = 260.0f;
constexpr float kFontSizeWidth = 120.0f;
constexpr float kGridColumnGap = 12.0f;
constexpr float kGridRowGap = 6.0f;

}  // namespace

void new_field_grid(NewFieldDraft& draft) {
    // Padding applies on both sides of a cell, hence the halves: 6 points on each side make the 12
    // between columns. The pop stands outside the table's `if`, because the push happens even when
    // the table is not drawn.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(kGridColumnGap / 2, kGridRowGap / 2));
    if (ImGui::BeginTable("new-field-grid", 2, ImGuiTableFlags_SizingFixedFit)) {
        grid_label("Type");
        // Copied into a string because the combo needs null-terminated text.
        const std::string kind_label(field_kind_label(draft.kind));
        ImGui::SetNextItemWidth(combo_width(field_kind_entries()));
        if (ImGui::BeginCombo("##new-field-kind", kind_label.c_str())) {
            combo_field_kinds(draft.kind);
            ImGui::EndCombo();
        }
        // Read after the combo, so that a kind picked in this frame already decides the rows
        // below.
        const bool check_box = draft.kind == pdf::FieldKind::CheckBox;
        const bool choice = draft.kind == pdf::FieldKind::ComboBox || draft.kind == pdf::FieldKind::ListBox;

        grid_label("Nom du champ");
        ImGui::SetNextItemWidth(kNewFieldTextWidth);
        input_text("##nom", draft.name);

        grid_label("Valeur par défaut");
        // Values of hidden rows stay in the draft for when the kind is switched back.
        if (check_box) {
            ImGui::Checkbox("Cochée", &draft.checked);
        } else {
            ImGui::SetNextItemWidth(kNewFieldTextWidth);
            input_text("##valeur", draft.value);
        }
        if (choice) {
            grid_label("Options");
            ImGui::SetNextItemWidth(kNewFieldTextWidth);
            input_text_with_hint("##options", "Option 1, Option 2, Option 3", draft.options);
        }
        if (!check_box) {
            grid_label("Taille du texte");
            ImGui::SetNextItemWidth(kFontSizeWidth);
            // The clamp flag also holds typed values to 6–72. The format rounds the stored value
            // as well as the display, so at 0.2 per pixel a drag of about five pixels moves the
            // size by one whole point.
            ImGui::DragFloat("##taille", &draft.font_size, 0.2f, 6.0f, 72.0f, "%.0f pt", ImGuiSliderFlags_AlwaysClamp);
        }
        // The empty label keeps the check box in the column of the fields above.
        grid_label("");
        ImGui::Checkbox("Champ obligatoire", &draft.required);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

bool new_field_dialog_buttons(bool& keep) {
    const bool confirm = ImGui::Button("Continuer");
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return confirm;
}

bool dialog_new_field(NewFieldDraft& draft, bool& keep) {
    new_field_grid(draft);
    ImGui::TextDisabled("Glissez ensuite un rectangle sur la page pour placer le champ.");
    return new_field_dialog_buttons(keep);
}

bool fill_field_dialog_buttons(bool& keep, const char* fill_hover) {
    const bool fill = ImGui::Button("Remplir");
    // Passed through "%s" so that a percent sign in the hover text is printed as it is.
    if (fill_hover != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", fill_hover);
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return fill;
}

bool dialog_fill_field(FillFieldDraft& draft, platform::FrameInput& input, bool& keep) {
    ImGui::TextUnformatted(
        fmt::format("Champ : {}  ({})", draft.field_name, pdf::field_kind_label(draft.type_name)).c_str());
    if (!draft.options.empty()) {
        // A value outside the options stays shown as it is, with no entry selected.
        std::vector<std::string_view> shown(draft.options.begin(), draft.options.end());
        // The current value is measured with the options, so that one longer than all of them
        // still fits. The views point into the draft and are used only before the list below can
        // change the value.
        shown.emplace_back(draft.value);
        ImGui::SetNextItemWidth(std::max(kFillFieldWidth, combo_width(shown)));
        if (ImGui::BeginCombo("Valeur", draft.value.c_str())) {
            combo_field_options(draft.value, draft.options);
            ImGui::EndCombo();
        }
    } else if (draft.multiline) {
        // Ctrl+Entrée fills. Taken out before the field reads the keys: a quick press can end with
        // Ctrl already released, and the field would then see a plain Entrée and add a line.
        const bool confirmed = input_consume_ctrl_enter(input);
        ImGui::TextUnformatted("Valeur :");
        input_text_multiline("##valeur", draft.value, kFillFieldWidth,
                             ImGui::GetTextLineHeight() * kMultilineRows + ImGui::GetStyle().FramePadding.y * 2);
        // The button row comes first in the `||`: the other way round, the shortcut would skip it
        // and the buttons would vanish for that frame.
        return fill_field_dialog_buttons(keep, "Ctrl+Entrée") || confirmed;
    } else {
        ImGui::TextUnformatted("Valeur :");
        ImGui::SetNextItemWidth(kFillFieldWidth);
        input_text("##valeur", draft.value);
    }
    return fill_field_dialog_buttons(keep);
}

}  // namespace app
