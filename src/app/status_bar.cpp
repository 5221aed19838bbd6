/*
 * Shows the bar from the state as it stands, then applies what it reports, so a page or zoom
 * changed here appears in the bar from the next frame.
 */
#include "app/status_bar.h"

#include "app/app_state.h"
#include "controls/status_bar.h"

namespace app {

namespace {

// The requests are not alternatives: several set at once are applied in this order, a jump to a
// page before a step.
void apply_status_bar(AppState& state, const StatusBarOutcome& outcome) {
    if (outcome.go_to_page) state.go_to_page(*outcome.go_to_page);
    if (outcome.step != 0) state.step_page(outcome.step);
    if (outcome.zoom_by) state.zoom_by(*outcome.zoom_by);
    if (outcome.fit) state.set_fit_mode(*outcome.fit);
    if (outcome.actual_size) state.zoom_actual_size();
    if (outcome.page_layout) state.set_page_layout(*outcome.page_layout);
}

}  // namespace

void status_bar_panel(AppState& state, Frame& frame, pdf::Rgba muted) {
    const StatusBarFacts facts{state.doc.page_count(), state.view.current_page, state.page_view.effective_zoom,
                               state.display.page_layout, state.doc.modified(), state.texts.status};
    const StatusBarLook look{state.icons, state.config.dark_theme, frame.input.pixels_per_point, muted};
    apply_status_bar(state, status_bar_panel(state.page_view.area, facts, look));
}

}  // namespace app
