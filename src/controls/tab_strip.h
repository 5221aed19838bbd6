#pragma once
// The tab strip under the top bar: one framed tab per document with its close button, the tab's
// context menu, detaching by dragging a title well below the strip, the drop target of pages
// dragged from the pages panel, and the button that hides the strip. It only reports what the user
// did (TabStripOutcome); the frame applies that with AppState::apply_tab_strip_outcome.

#include <cstddef>
#include <optional>
#include <string>

#include "pdf/colour.h"
#include "platform/input.h"

class Document;

namespace app {

class AppState;
struct Frame;

// What one frame of the strip reports; each a tab index.
struct TabStripOutcome {
    std::optional<std::size_t> clicked;         // a primary click on the title
    std::optional<std::size_t> close_request;   // close button, middle click, or the context menu
    std::optional<std::size_t> released;        // a drag of the title ended in this frame
    std::optional<std::size_t> detach_request;  // "Ouvrir dans une nouvelle fenêtre"
    std::optional<std::size_t> drop_target;     // the tab under pages dragged from the pages panel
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
void tab_strip(AppState& state, TabStripOutcome& outcome, bool page_drag, std::optional<platform::Point> pointer,
               pdf::Rgba accent);

// The top panel `tab-bar` (a horizontally scrolling row of tabs), taken off the state's page area;
// its rectangle goes to `state.tab_strip_rect`.
TabStripOutcome tab_bar_panel(AppState& state, Frame& frame, pdf::Rgba accent);

// The top panel `tab-bar-hidden`: one button "Onglets (n)" that shows the strip again.
void tab_bar_hidden_panel(AppState& state, Frame& frame);

// While pages are dragged over the strip but over none of its tabs, the strip's rectangle is
// outlined in `accent`.
void paint_tab_drop_highlight(const AppState& state, const Frame& frame, pdf::Rgba accent);

}  // namespace app
