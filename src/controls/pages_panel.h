#pragma once
// The Pages tab of the left panel: the active document's pages as a grid of thumbnails, where the
// user goes to a page, selects pages (click, Ctrl, Maj, rubber band), drags them to reorder them
// or into another tab, and runs page commands from a thumbnail's context menu.
//
// The panel reads the document, the tab's page selection and the panel's own part, renders the
// thumbnails that come into view into the tab's thumbnail cache, and returns what the user did
// (PagesPanelOutcome); the caller applies that.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/icons.h"
#include "controls/pages_panel_state.h"
#include "controls/side_panels_state.h"
#include "pdf/document.h"
#include "platform/input.h"
#include "view/page_view_state.h"
#include "view/theme.h"
#include "view/view_modes.h"

namespace app {

// A drag of an unselected thumbnail, which moves the page view: the page and where on it the
// pointer took the page view's frame (fractions of the page, from the frame's centre).
struct ThumbnailGrab {
    std::optional<std::uint64_t> page;  // none: the drag lost its page
    float grab_x = 0, grab_y = 0;
};

// The tab's page selection as the panel reads and changes it.
struct PageSelectionDraft {
    std::vector<std::uint64_t> pages;  // ascending
    std::optional<std::uint64_t> anchor;
    bool operator==(const PageSelectionDraft&) const = default;
};

// What the pages panel reads.
struct PagesPanelLook {
    const Document& doc;
    ThumbnailSlots& thumbnails;                  // the tab's: thumbnails in view are rendered into it
    const PageViewState& page_view;              // what the page view showed in its last frame
    PageLayout page_layout;
    std::uint64_t current_page = 0;
    bool view_rendered = false;                  // the page view has rendered a page of this document
    PageSelectionDraft selection;
    std::optional<ThumbnailGrab> thumbnail_drag;
    const PagesPanelState& panel;
    const TabBarState& tab_bar;
    std::optional<std::uint64_t> copied_pages;   // pages in the page clipboard
    Icons& icons;
    bool dark = false;
};

// Where pages dragged in the panel went when the button was released.
enum class PageDrop : std::uint8_t {
    Nowhere,        // beside the list and the strip, or over a tab of the strip (the strip's)
    NewTab,         // the tab strip beside its tabs: the pages open in a new tab
    NotContiguous,  // pages of this document that are not contiguous cannot be moved in the list
    At,             // into the list at `drop_index`
};

// What one frame of the pages panel reports.
struct PagesPanelOutcome {
    float thumbnail_width = 0;
    std::optional<PagesPanelState::ScrollKey> scroll_key;
    std::optional<PagesPanelState::RubberBand> rubber_band;
    std::optional<PagesPanelState::GridRecord> grid_record;
    std::optional<PageSelectionDraft> selection;  // the selection when this frame changed it
    bool clicked = false;                          // a click on a thumbnail chose `selection`
    bool start_page_drag = false;                  // the selected pages are taken to be moved
    std::optional<ThumbnailGrab> start_thumbnail_drag;
    bool end_thumbnail_drag = false;
    // The page and the point of it (fractions) the page view is to centre.
    std::optional<std::pair<std::uint64_t, ViewPoint>> view_drag;
    std::optional<PageDrop> drop;                  // the page drag ended
    std::uint64_t drop_index = 0;
    std::optional<std::uint64_t> go_to;
    std::optional<std::pair<std::uint64_t, std::string>> command;  // a thumbnail menu's entry
    bool repaint = false;                          // the next frame must be drawn
    bool continue_work = false;                    // thumbnails wait to be rendered
};

// The whole tab, once per frame.
PagesPanelOutcome pages_panel(const PagesPanelLook& look, const platform::FrameInput& input,
                              const PanelPalette& palette);

// The header's thumbnail-size row: small page, slider 48 … 220, large page.
void thumb_size_slider(float& width, bool dark);

// A thumbnail's context menu (inside an open popup); the chosen entry's identifier, if any.
std::optional<std::string> thumbnail_context_menu(bool page_selected, const std::vector<std::uint64_t>& selection,
                                                  std::optional<std::uint64_t> clipboard_pages, Icons& icons,
                                                  bool dark, float pixels_per_point);

}  // namespace app
