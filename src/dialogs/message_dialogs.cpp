/*
 * Draws dialogs made of text and a row of buttons. Where there is a choice to make, it is returned
 * for the single frame of the click, and the caller carries it out: nothing is saved, replaced or
 * quit here. Cancelling or closing goes through `keep` instead, which an action button leaves
 * untouched. The bodies share small helpers for plain text, wrapped text and vertical gaps.
 */
#include "dialogs/message_dialogs.h"

#include <filesystem>

#include <imgui.h>

#include <fmt/format.h>

#include "view/product.h"
#include "controls/shortcut_help.h"
#include "controls/ui_fonts.h"
#include "pdf/engine.h"

namespace app {

namespace {

constexpr float kGap = 6.0f;
// Long messages wrap at this width rather than stretching the dialog across the screen.
constexpr float kMessageWidth = 520.0f;

// Passing both ends lets a view without a terminating null be drawn, and percent signs in file
// names or messages are not read as formats.
void label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

void wrapped(std::string_view text) {
    // The wrap position is counted from the window's left edge, not from the text, so the cursor's
    // own offset is added to get the full width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kMessageWidth);
    label(text);
    ImGui::PopTextWrapPos();
}

void gap() { ImGui::Dummy(ImVec2(0, kGap)); }

std::string engine_build() {
    auto binding = pdf::obtain_engine();
    // A failed load is shown as text, so the about box still opens without the engine.
    if (!binding) return "non chargé";
    // The library's name only: a build folder says nothing to the reader and tells too much.
    return std::filesystem::path((*binding)->library_path()).filename().string();
}

}  // namespace

void dialog_error(const std::string& message, bool& keep) {
    wrapped(message);
    gap();
    if (ImGui::Button("Fermer")) keep = false;
}

bool dialog_signed_save_confirm(bool& keep) {
    wrapped("Ce document est signé : l'enregistrer rendra la signature invalide. Enregistrer quand même ?");
    gap();
    const bool confirmed = ImGui::Button("Enregistrer quand même");
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return confirmed;
}

SaveElsewhereChoice dialog_save_elsewhere(std::string_view message, bool can_replace, bool& keep) {
    wrapped(message);
    gap();
    // `None` stands both for a frame without a click and for "Annuler"; only the cleared `keep`
    // tells the two apart. Without `can_replace` the second button is not drawn, so `Replace`
    // can't be returned.
    SaveElsewhereChoice choice = SaveElsewhereChoice::None;
    if (ImGui::Button("Enregistrer sous…")) choice = SaveElsewhereChoice::SaveAs;
    if (can_replace) {
        ImGui::SameLine();
        if (ImGui::Button("Remplacer quand même")) choice = SaveElsewhereChoice::Replace;
    }
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return choice;
}

void dialog_about(bool& keep) {
    ImGui::SetWindowFontScale(1.25f);
    label(kCaption);
    // The scale stays with the window until it is changed, so it is set back before the smaller
    // lines.
    ImGui::SetWindowFontScale(1.0f);
    label(fmt::format("Version 0.3.4 — interface native Dear ImGui {}", IMGUI_VERSION));
    label(fmt::format("Rendu PDF : PDFium ({})", engine_build()));
    label("Système : Linux (X11, ou Wayland par XWayland)");
    gap();
    label("Fonctions : lecture, recherche, annotations, pages, texte, formulaires, export PNG.");
    if (ImGui::Button("Fermer")) keep = false;
}

void dialog_shortcuts(bool& keep) {
    // Striped rows, 36 points between the columns and 3 between the rows.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(18.0f, 1.5f));
    if (ImGui::BeginTable("shortcuts-table", 2, ImGuiTableFlags_RowBg)) {
        // The header is built by hand so that its two titles can use the strong font; the row flag
        // gives it the header background.
        ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
        push_ui_font(UiFont::Strong);
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted("Touches");
        ImGui::TableSetColumnIndex(1);
        ImGui::TextUnformatted("Action");
        // Popped before the help rows, which would otherwise be drawn in the strong font too.
        ImGui::PopFont();
        draw_shortcut_help_rows(shortcut_help_rows());
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    gap();
    if (ImGui::Button("Fermer")) keep = false;
}

QuitChoice quit_confirm_buttons(bool& keep) {
    // At most one button is clicked in a frame, so a later test doesn't overwrite an earlier
    // choice. "Annuler" leaves `None` and clears `keep`.
    QuitChoice choice = QuitChoice::None;
    if (ImGui::Button("Enregistrer et quitter")) choice = QuitChoice::SaveAndQuit;
    ImGui::SameLine();
    if (ImGui::Button("Quitter sans enregistrer")) choice = QuitChoice::QuitWithoutSaving;
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return choice;
}

QuitChoice dialog_quit_confirm(bool& keep) {
    label("Le document contient des modifications non enregistrées.");
    label("Voulez-vous l'enregistrer avant de quitter ?");
    gap();
    return quit_confirm_buttons(keep);
}

CloseTabChoice close_tab_confirm_buttons(bool& keep) {
    CloseTabChoice choice = CloseTabChoice::None;
    if (ImGui::Button("Enregistrer")) choice = CloseTabChoice::Save;
    ImGui::SameLine();
    if (ImGui::Button("Ne pas enregistrer")) choice = CloseTabChoice::DoNotSave;
    ImGui::SameLine();
    if (ImGui::Button("Annuler")) keep = false;
    return choice;
}

CloseTabChoice dialog_close_tab_confirm(std::string_view name, bool& keep) {
    // The name is formatted into a temporary string that lives until the call returns, long enough
    // because the text is drawn from it at once.
    label(fmt::format("« {} » contient des modifications non enregistrées.", name));
    label("Voulez-vous l'enregistrer avant de fermer l'onglet ?");
    gap();
    return close_tab_confirm_buttons(keep);
}

}  // namespace app
