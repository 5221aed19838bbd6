#pragma once
// The tab strip and the side panels of the window composed from the state: the strip (or the bar
// that shows it again), the left panel (Pages, Signets, Commentaires) and the right one
// (Recherche, then the properties), each with its splitter and handle. The widgets report what the
// user did; this applies it.

#include "app/app_state.h"
#include "view/theme.h"

namespace app {

// The tab strip under the top bar, or the bar that shows it again; `accent` outlines a drop target.
void show_tab_bar(AppState& state, Frame& frame, pdf::Rgba accent);

void side_panels(AppState& state, Frame& frame, const PanelPalette& palette);

}  // namespace app
