#pragma once
// The side panels of the window composed from the state: the left panel (Pages, Signets,
// Commentaires) and the right one (Recherche, then the properties), each with its splitter and
// handle. The panels report what the user did; this applies it.

#include "app/app_state.h"
#include "view/theme.h"

namespace app {

void side_panels(AppState& state, Frame& frame, const PanelPalette& palette);

}  // namespace app
