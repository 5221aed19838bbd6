/*
 * Draws the search section and collects what the user asked for in a SearchOutcome; it runs no
 * search and moves to no hit itself. The query text and the two options are edited directly in the
 * caller's SearchState. The count, the step buttons and the result list appear only when there are
 * hits, and the list reports a clicked row through the same outcome.
 */
#include "controls/search_panel.h"

#include <algorithm>

#include <imgui.h>

#include "controls/left_panel.h"
#include "controls/side_panels.h"
#include "controls/text_fields.h"
#include "view/input_queries.h"
#include "view/side_panel_rows.h"
#include "view/style.h"

namespace app {

namespace {

constexpr float kResultsMaxHeight = 180.0f;

void search_field(SearchState& search, bool has_hits, const platform::FrameInput& input, SearchOutcome& outcome) {
    // The focus call applies to the next widget, so it has to come before the field. The request
    // is not cleared here; `focus_taken` tells the caller it was served.
    if (search.request) {
        ImGui::SetKeyboardFocusHere();
        outcome.focus_taken = true;
    }
    // The button's width is worked out ahead so that the field can take the rest of the line, with
    // at least 40 points for itself.
    const float button = ImGui::CalcTextSize("Chercher").x + ImGui::GetStyle().FramePadding.x * 2;
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - button - ImGui::GetStyle().ItemSpacing.x, 40.0f));
    input_text("##search-text", search.text);
    // Must directly follow the field, because it asks about the last item drawn. Leaving the field
    // by a click also deactivates it, so Enter is checked too.
    const bool entered = ImGui::IsItemDeactivated() && input_enter_pressed(input);
    ImGui::SameLine();
    if (ImGui::Button("Chercher")) outcome.run = true;
    if (!entered) return;
    // Enter on an unchanged query with hits goes to the next one; a changed query, or one without
    // hits, starts a search.
    if (has_hits && search.text == search.last_query) {
        outcome.step = +1;
    } else {
        outcome.run = true;
    }
    // The field keeps the focus, so that a second Enter walks on through the hits.
    outcome.keep_focus = true;
}

void search_options(SearchState& search, SearchOutcome& outcome) {
    ImGui::Checkbox("Casse", &search.match_case);
    ImGui::SameLine();
    ImGui::Checkbox("Mot entier", &search.whole_word);
    ImGui::SameLine();
    if (ImGui::Button("Fermer")) outcome.close = true;
    hover_text("Masquer la recherche et effacer les résultats");
}

void search_step_buttons(SearchOutcome& outcome) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float next_width = ImGui::CalcTextSize("Suivant ▶").x + style.FramePadding.x * 2;
    const float previous_width = ImGui::CalcTextSize("◀ Précédent").x + style.FramePadding.x * 2;
    const float right = ImGui::GetWindowContentRegionMax().x;
    // Sets the pair against the right edge: with the edge at 300, widths of 80 and 90 and a
    // spacing of 8, it starts at 122. The maximum keeps the offset from falling below the cursor's
    // x in a narrow panel.
    ImGui::SameLine(std::max(right - next_width - previous_width - style.ItemSpacing.x, ImGui::GetCursorPosX()));
    if (ImGui::Button("◀ Précédent")) outcome.step = -1;
    hover_text("Résultat précédent (Maj+F3)");
    ImGui::SameLine();
    if (ImGui::Button("Suivant ▶")) outcome.step = +1;
    hover_text("Résultat suivant (F3)");
}

}  // namespace

void search_result_list(const std::vector<pdf::SearchHit>& results, std::optional<std::uint64_t> current,
                        std::optional<std::uint64_t>& clicked) {
    // Only the rows in view are submitted, which keeps long result lists cheap. The clipper
    // derives positions from one row height, so rows must all be equally high.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(results.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const auto index = static_cast<std::uint64_t>(i);
            // Two hits can have the same row text; the index keeps their identities apart.
            ImGui::PushID(i);
            // With no current hit the comparison is false for each row. `clicked` is written only
            // on a click.
            if (text_row(search_row_text(results[index]), current == index)) clicked = index;
            ImGui::PopID();
        }
    }
}

SearchOutcome search_section(SearchState& search, const SearchHits& hits, const platform::FrameInput& input,
                             const PanelPalette& palette) {
    SearchOutcome outcome;
    panel_section_heading("Recherche", palette);
    search_field(search, !hits.results.empty(), input, outcome);
    search_options(search, outcome);
    if (!hits.results.empty()) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(search_count_text(hits.shown, hits.results.size()).c_str());
        search_step_buttons(outcome);
        // The list grows with its rows up to the maximum, then scrolls: at 20 points a row, 5 hits
        // take 104 and 20 hits are held to 180.
        const float rows = static_cast<float>(hits.results.size()) * ImGui::GetTextLineHeightWithSpacing();
        if (ImGui::BeginChild("search-results-scroll", ImVec2(0, std::min(rows + 4, kResultsMaxHeight)))) {
            search_result_list(hits.results, hits.shown, outcome.clicked);
        }
        // Outside the `if` because EndChild() is owed even when BeginChild() returns false.
        ImGui::EndChild();
    }
    ImGui::Separator();
    return outcome;
}

}  // namespace app
