#pragma once
// The tab strip under the top bar: one framed tab per document with its close button, the tab's
// context menu, detaching by dragging a title well below the strip, the drop target of pages
// dragged from the pages panel, and the button that hides the strip. It only reports what the user
// did (TabStripOutcome); the frame applies that with AppState::apply_tab_strip_outcome.

#include <cstddef>
#include <optional>
#include <string>

#include <vector>

#include "pdf/colour.h"
#include "platform/input.h"
#include "view/screen_rect.h"

class Document;

namespace app {

// What one frame of the strip reports; each a tab index.
struct TabStripOutcome {
    std::optional<std::size_t> clicked;         // a primary click on the title
    std::optional<std::size_t> close_request;   // close button, middle click, or the context menu
    std::optional<std::size_t> released;        // a drag of the title ended in this frame
    std::optional<std::size_t> detach_request;  // "Ouvrir dans une nouvelle fenêtre"
    std::optional<std::size_t> drop_target;     // the tab under pages dragged from the pages panel
    bool hide = false;                          // the strip's hide button
    bool show = false;                          // the hidden strip's "Onglets (n)" button
    ScreenRect strip_rect;                      // where the strip (or its hidden bar) lies
};

// What the strip shows: the tabs' titles in strip order, the active one, whether pages are being
// dragged from the pages panel (tabs are then drop targets) and where the pointer is.
struct TabStripLook {
    const std::vector<std::string>& titles;
    std::size_t active = 0;
    bool dark = false;
    bool page_drag = false;
    std::optional<platform::Point> pointer;
    pdf::Rgba accent;
};

// The title of a tab: the document's display name cut at 28 characters ("…" appended when longer),
// then " *" when it has unsaved changes.
std::string tab_title(const Document& document);

// What the title of one tab reported in this frame.
struct TabTitleResponse {
    bool clicked = false;
    bool middle_clicked = false;
    bool secondary_clicked = false;
    bool drag_ended = false;
};

// The inside of one tab's frame: the title in `title_colour`, 4 points, then the 16-point close
// button ("×", red disc while hovered), whose click sets `close_request` to `tab`.
TabTitleResponse tab_close_button(const std::string& title, pdf::Rgba title_colour, std::size_t tab,
                                  std::optional<std::size_t>& close_request);

// Draws the tabs and the hide button in the current window's row and fills `outcome`.
void tab_strip(const TabStripLook& look, TabStripOutcome& outcome);

// The top panel `tab-bar` (a horizontally scrolling row of tabs), taken off `area`; its rectangle
// is the outcome's `strip_rect`.
TabStripOutcome tab_bar_panel(ScreenRect& area, const TabStripLook& look);

// The top panel `tab-bar-hidden`, taken off `area`: one button "Onglets (n)" that shows the strip
// again (the outcome's `show`).
TabStripOutcome tab_bar_hidden_panel(ScreenRect& area, std::size_t tab_count);

// While pages are dragged over the strip `strip` but over none of its tabs, the strip's rectangle
// is outlined in `accent`.
void paint_tab_drop_highlight(const ScreenRect& strip, bool page_drag, bool over_a_tab,
                              std::optional<platform::Point> pointer, pdf::Rgba accent);

}  // namespace app
