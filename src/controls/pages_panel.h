#pragma once
// The Pages tab of the left panel: the active document's pages as a grid of thumbnails, where the
// user goes to a page, selects pages (click, Ctrl, Maj, rubber band), drags them to reorder them
// or into another tab, and runs page commands from a thumbnail's context menu.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "view/theme.h"

namespace app {

// The whole tab, once per frame; runs what the user did.
void pages_panel(AppState& state, Frame& frame, const PanelPalette& palette);

// The header's thumbnail-size row: small page, slider 48 … 220, large page.
void thumb_size_slider(float& width, bool dark);

// A thumbnail's context menu (inside an open popup); the chosen entry's identifier, if any.
std::optional<std::string> thumbnail_context_menu(bool page_selected, const std::vector<std::uint64_t>& selection,
                                                  std::optional<std::uint64_t> clipboard_pages, Icons& icons,
                                                  bool dark, float pixels_per_point);

}  // namespace app
