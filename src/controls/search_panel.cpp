#include "controls/search_panel.h"

#include <algorithm>

#include <imgui.h>

#include "platform/input.h"

#include "view/input_queries.h"
#include "controls/left_panel.h"
#include "app/properties_panel.h"
#include "view/side_panel_rows.h"
#include "controls/side_panels.h"
#include "view/style.h"
#include "controls/text_fields.h"

namespace app {

namespace {

constexpr float kResultsMaxHeight = 180.0f;

}  // namespace

void search_field(AppState& state, const platform::FrameInput& input) {
    if (state.search.request) {
        ImGui::SetKeyboardFocusHere();
        state.search.request = false;
    }
    const float button = ImGui::CalcTextSize("Chercher").x + ImGui::GetStyle().FramePadding.x * 2;
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - button - ImGui::GetStyle().ItemSpacing.x, 40.0f));
    input_text("##search-text", state.search.text);
    const bool entered = ImGui::IsItemDeactivated() && input_enter_pressed(input);
    ImGui::SameLine();
    if (ImGui::Button("Chercher")) state.run_search();
    if (!entered) return;
    if (!state.view.search_results.empty() && state.search.text == state.search.last_query) {
        state.step_search_result(+1);
    } else {
        state.run_search();
    }
    // The field keeps the focus, so that a second Enter walks on through the hits.
    state.search.request = true;
}

void search_options(AppState& state) {
    ImGui::Checkbox("Casse", &state.search.match_case);
    ImGui::SameLine();
    ImGui::Checkbox("Mot entier", &state.search.whole_word);
    ImGui::SameLine();
    if (ImGui::Button("Fermer")) {
        state.stop_search();
        state.view.search_results.clear();
        state.view.shown_search_result.reset();
        state.search.reveal_result.reset();
        state.search.section_shown = false;
    }
    hover_text("Masquer la recherche et effacer les résultats");
}

void search_step_buttons(AppState& state) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float next_width = ImGui::CalcTextSize("Suivant ▶").x + style.FramePadding.x * 2;
    const float previous_width = ImGui::CalcTextSize("◀ Précédent").x + style.FramePadding.x * 2;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine(std::max(right - next_width - previous_width - style.ItemSpacing.x, ImGui::GetCursorPosX()));
    if (ImGui::Button("◀ Précédent")) state.step_search_result(-1);
    hover_text("Résultat précédent (Maj+F3)");
    ImGui::SameLine();
    if (ImGui::Button("Suivant ▶")) state.step_search_result(+1);
    hover_text("Résultat suivant (F3)");
}

void search_results_header(AppState& state) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(search_count_text(state.view.shown_search_result, state.view.search_results.size()).c_str());
    search_step_buttons(state);
}

void search_result_list(const std::vector<pdf::SearchHit>& results, std::optional<std::uint64_t> current,
                        std::optional<std::uint64_t>& clicked) {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(results.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const auto index = static_cast<std::uint64_t>(i);
            ImGui::PushID(i);
            if (text_row(search_row_text(results[index]), current == index)) clicked = index;
            ImGui::PopID();
        }
    }
}

void right_panel(AppState& state, Frame& frame, const PanelPalette& palette) {
    ImGui::PushItemWidth(-1);
    if (state.search.section_shown) {
        panel_section_heading("Recherche", palette);
        search_field(state, frame.input);
        search_options(state);
        if (!state.view.search_results.empty()) {
            search_results_header(state);
            const float rows = static_cast<float>(state.view.search_results.size()) * ImGui::GetTextLineHeightWithSpacing();
            std::optional<std::uint64_t> clicked;
            if (ImGui::BeginChild("search-results-scroll", ImVec2(0, std::min(rows + 4, kResultsMaxHeight)))) {
                search_result_list(state.view.search_results, state.view.shown_search_result, clicked);
            }
            ImGui::EndChild();
            if (clicked) state.show_search_result(*clicked);
        }
        ImGui::Separator();
    }
    properties_panel(state, frame, palette);
    ImGui::PopItemWidth();
}

}  // namespace app
