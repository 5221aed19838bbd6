/*
 * Draws the bodies of three settings dialogs, one frame per call. Each body lays out its rows,
 * writes edits straight into the working copy it was given and ends with a confirming button and
 * "Annuler". It returns true only in the frame of the confirming click, and cancelling clears
 * `keep` without restoring the values already edited. The rows sit in two-column tables opened by
 * a shared helper, and a row function that gets no open table draws nothing.
 */
#include "dialogs/settings_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "controls/combo_contents.h"
#include "controls/text_fields.h"
#include "dialogs/dialog_grid.h"
#include "dialogs/dialog_text.h"

namespace app {

namespace {

// The width of the numeric fields of these dialogs.
constexpr float kNumberFieldWidth = 120.0f;

// A two-column grid: labels, then controls.
bool begin_grid(const char* id, float column_spacing, float row_spacing) {
    // Padding applies on both sides of a cell, so the spacing is halved: 16 between columns
    // becomes 8 on each side of the boundary.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(column_spacing * 0.5f, row_spacing * 0.5f));
    const bool open = ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit);
    // Popped whether or not the table opened, which keeps the style stack balanced on the callers'
    // early return.
    ImGui::PopStyleVar();
    return open;
}

// A section title: the toolkit has one font here, so strong text is the full text colour on the
// weak notes' dialogs.
void strong_text(const char* text) { ImGui::TextUnformatted(text); }

// "Enregistrer" (or the confirming label) and "Annuler"; true for the first.
bool confirm_buttons(const char* confirm, bool& keep) {
    const bool confirmed = ImGui::Button(confirm);
    ImGui::SameLine();
    // `keep` is only ever cleared here, never set, so the caller must pass it in as true for the
    // dialog to stay open.
    if (ImGui::Button("Annuler")) keep = false;
    return confirmed;
}

void prefs_author_row(Preferences& working) {
    // EndTable may only follow a BeginTable that returned true, hence the return before any row is
    // drawn.
    if (!begin_grid("prefs-document", 16, 8)) return;
    grid_label("Auteur par défaut");
    ImGui::SetNextItemWidth(260.0f);
    input_text_with_hint("##prefs-author", "Prénom Nom", working.author);
    ImGui::EndTable();
}

void prefs_open_fit_row(Preferences& working) {
    if (!begin_grid("prefs-view", 16, 8)) return;
    grid_label("Zoom à l'ouverture");
    // Stays empty when no entry has the current value; the combo then shows a blank.
    std::string shown;
    for (const auto& entry : open_fit_entries()) {
        if (entry.value == working.open_fit) shown = entry.label;
    }
    ImGui::SetNextItemWidth(combo_width(open_fit_entries()));
    // True only while the list is open, and EndCombo must be called only in that case.
    if (ImGui::BeginCombo("##prefs-open-fit", shown.c_str())) {
        combo_open_fit(working.open_fit);
        ImGui::EndCombo();
    }
    ImGui::EndTable();
}

void prefs_capture_row(Preferences& working, platform::FrameInput& input) {
    if (!begin_grid("prefs-capture", 16, 8)) return;
    grid_label("Agrandissement des captures");
    // At least 120 wide, and wider when the text of the upper limit, "800 %", needs more room.
    ImGui::SetNextItemWidth(std::max(kNumberFieldWidth, field_width("800 %")));
    number_field_percent(input, "##prefs-capture", working.capture_percent, 25, 800);
    ImGui::EndTable();
}

void metadata_rows(pdf::DocumentInfo& info) {
    if (!begin_grid("metadata-grid", 16, 8)) return;
    // The pairs point into `info`, so the loop edits its strings in place.
    const std::pair<const char*, std::string*> rows[] = {
        {"Titre", &info.title},       {"Auteur", &info.author},       {"Sujet", &info.subject},
        {"Mots-clés", &info.keywords}, {"Créateur", &info.creator}, {"Producteur", &info.producer},
    };
    for (const auto& [label, text] : rows) {
        grid_label(label);
        ImGui::SetNextItemWidth(340.0f);
        // The text after ## is not displayed but still makes the widget's ID, so each row needs a
        // different one.
        input_text((std::string("##") + label).c_str(), *text);
    }
    ImGui::EndTable();
}

void crop_margin_rows(CropDraft& draft) {
    if (!begin_grid("crop-grid", 12, 6)) return;
    const std::pair<const char*, float*> rows[] = {
        {"Haut", &draft.top}, {"Bas", &draft.bottom}, {"Gauche", &draft.left}, {"Droite", &draft.right}};
    for (const auto& [label, value] : rows) {
        grid_label(label);
        ImGui::SetNextItemWidth(kNumberFieldWidth);
        // AlwaysClamp holds typed values to 0 … 100 too, not only dragged ones. Dragging moves the
        // margin 0.2 mm per pixel: 10 pixels make 2 mm.
        ImGui::DragFloat((std::string("##crop-") + label).c_str(), value, 0.2f, 0.0f, 100.0f, "%.1f mm",
                         ImGuiSliderFlags_AlwaysClamp);
    }
    ImGui::EndTable();
}

}  // namespace

bool dialog_preferences(Preferences& working, platform::FrameInput& input, bool& keep) {
    strong_text("Document");
    prefs_author_row(working);
    ImGui::Checkbox("L'inscrire à l'enregistrement dans les PDF sans auteur", &working.fill_author);
    ImGui::Dummy(ImVec2(0, 8));
    strong_text("Affichage");
    prefs_open_fit_row(working);
    ImGui::Checkbox("Thème sombre", &working.dark_theme);
    ImGui::Dummy(ImVec2(0, 8));
    strong_text("Capture");
    prefs_capture_row(working, input);
    weak_text("100 % : taille de la page affichée à 100 %. Plus grand : image plus nette.");
    ImGui::Dummy(ImVec2(0, 8));
    return confirm_buttons("Enregistrer", keep);
}

bool dialog_document_properties(pdf::DocumentInfo& info, bool& keep) {
    metadata_rows(info);
    return confirm_buttons("Enregistrer", keep);
}

bool dialog_crop_page(CropDraft& draft, bool& keep) {
    ImGui::TextUnformatted("Marges retirées, en millimètres :");
    crop_margin_rows(draft);
    return confirm_buttons("Recadrer", keep);
}

}  // namespace app
