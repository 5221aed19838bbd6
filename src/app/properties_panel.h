#pragma once
// The properties panel, under the search section of the right panel: one section for what is
// selected (several page objects, an image, an annotation or form field, a text block, selected
// text) or, with nothing selected, the options of the active tool. Changes apply in the frame in
// which a widget reports them.

#include "app/app_state.h"
#include "controls/opacity_row.h"
#include "view/theme.h"

namespace app {

// The sections the panel can show, the first that applies in this order.
enum class PropertiesSection : std::uint8_t { Objects, Image, Annotation, TextBlock, TextSelection, Tool };

// Which section the state calls for. Selections made at another document generation are stale
// and skipped.
PropertiesSection properties_section(const AppState& state);

void properties_panel(AppState& state, Frame& frame, const PanelPalette& palette);


// The options of the active tool (nothing selected).
void tool_section(AppState& state, const PanelPalette& palette);
// The saved handwritten signature: its preview, "Nouvelle signature…" and "Oublier".
void signature_section(AppState& state, const PanelPalette& palette);

}  // namespace app
