#pragma once
// The search section "Recherche" of the right side panel: the field, its options, the count, the
// step buttons and the list of hits. It edits the field's text and options it is given and
// reports what the user asked for; the caller runs the search.

#include <cstdint>
#include <optional>
#include <vector>

#include "controls/search_state.h"
#include "organise/search_hit.h"
#include "platform/input.h"
#include "view/theme.h"

namespace app {

// What the section reported in one frame.
struct SearchOutcome {
    bool focus_taken = false;              // the field took the focus `search.request` asked for
    bool run = false;                      // "Chercher", or Enter with a new text
    int step = 0;                          // -1 or +1: the previous or next hit
    bool keep_focus = false;               // Enter in the field: it keeps the focus
    bool close = false;                    // "Fermer"
    std::optional<std::uint64_t> clicked;  // a hit's row
};

// The hits of the search shown and the one shown.
struct SearchHits {
    const std::vector<pdf::SearchHit>& results;
    std::optional<std::uint64_t> shown;
};

// The heading, the field and "Chercher" (Enter with the text of the last search and hits steps to
// the next hit and keeps the focus; otherwise it searches), "Casse", "Mot entier", "Fermer", and
// with hits the count ("3/12 résultat(s)"), the step buttons and one row per hit.
SearchOutcome search_section(SearchState& search, const SearchHits& hits, const platform::FrameInput& input,
                             const PanelPalette& palette);

// One row per hit; a click sets `clicked`.
void search_result_list(const std::vector<pdf::SearchHit>& results, std::optional<std::uint64_t> current,
                        std::optional<std::uint64_t>& clicked);

}  // namespace app
