#pragma once
// The right side panel: the search section "Recherche" when it is shown, then the properties of
// the selection.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "view/theme.h"

namespace app {

void right_panel(AppState& state, Frame& frame, const PanelPalette& palette);

// The search field and "Chercher". Enter with the text of the last search and hits steps to the
// next hit (and keeps the focus); otherwise it searches.
void search_field(AppState& state, const platform::FrameInput& input);
// "Casse", "Mot entier", and "Fermer", which stops the search and hides the section with its hits.
void search_options(AppState& state);
// The count ("3/12 résultat(s)") and, flush right, the step buttons.
void search_results_header(AppState& state);
// "Suivant ▶" and, left of it, "◀ Précédent".
void search_step_buttons(AppState& state);
// One row per hit; a click sets `clicked`.
void search_result_list(const std::vector<pdf::SearchHit>& results, std::optional<std::uint64_t> current,
                        std::optional<std::uint64_t>& clicked);

}  // namespace app
