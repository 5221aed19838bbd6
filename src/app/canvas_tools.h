#pragma once
// What each tool does on a page: at the press that starts a drag with the tool Sélection (what is
// grabbed), at the end of a tool's drag and on a click. Plain logic on the application state;
// failures are worded by the operations called.

#include <cstdint>

#include "view/interaction.h"
#include "view/page_transform.h"

namespace app {

class AppState;

// The gesture a drag with the tool Sélection starts, pressed at `press` (screen) and recognised
// as a drag at `pointer`: a resize or rotation handle of the selection, the selected group, an
// annotation (which becomes the selection), or else a rubber band (the selection is cleared).
// Only the fields of the decision are set; the caller adds the page, the pointer and the tool.
Gesture selection_drag_start(AppState& state, std::uint64_t page, const PageTransform& t, float page_top,
                             ViewPoint pointer, ViewPoint press);

// A click with the tool Sélection at page point `at`: selects the annotation there, or clears the
// selection ("Aucune sélection."). `extend`: Maj or Ctrl held.
void selection_click(AppState& state, std::uint64_t page, ViewPoint at, bool extend);

// A secondary click with the tool Sélection at `at`: what lies there becomes the selection, unless
// `at` is inside the current selection; no status text.
void selection_secondary_click(AppState& state, std::uint64_t page, ViewPoint at);

// The end of a rubber band of the tool Sélection released at page point `release`: the elements
// of the filter's kinds lying wholly inside become the selection.
void selection_marquee_end(AppState& state, const Gesture& gesture, ViewPoint release);

// The end of a drag of the tool Sélection that grabbed the group or an element, released at page
// point `release`: the group or the element is moved, resized or turned as one change.
void selection_drag_end(AppState& state, const Gesture& gesture, ViewPoint release, const PageTransform& t);

// A double click with the tool Sélection at `at`: a formula annotation there opens in the formula
// dialog.
void selection_double_click(AppState& state, std::uint64_t page, ViewPoint at);

// The end of a drag of a tool other than Sélection, released at page point `release`.
void apply_tool_gesture(AppState& state, const Gesture& gesture, ViewPoint release,
                        const pdf::PageGeometry& geometry);

// A click of the active tool at page point `at`; `extend`: Maj or Ctrl held.
void apply_tool_click(AppState& state, std::uint64_t page, ViewPoint at, bool extend);

}  // namespace app
