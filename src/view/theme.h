#pragma once
// The light and dark themes, installed into the toolkit's style, and the colours handed to the
// panel bodies.

#include <array>

#include "pdf/colour.h"

namespace app {

// The fourteen colours of the panels. 1 background, 2 faint background, 3 border, 4 strong
// foreground, 5 secondary text, 6 accent, 7 highlight, 8 open fill, 10 pressed fill, 11 the page
// view's background; the others are the panels' own.
using PanelPalette = std::array<pdf::Rgba, 14>;

const PanelPalette& panel_palette(bool dark);

// Installs the dark or the light theme into the current toolkit context: the toolkit's own dark or
// light style with the program's colours, then the program's spacing, text sizes and hover delay.
// Applying a theme twice gives the same style as applying it once.
void apply_theme(bool dark);

}  // namespace app
