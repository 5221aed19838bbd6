/*
 * Runs the full-screen bar for one frame: the state is condensed into a plain description, the
 * control is shown from it, and the action it may return becomes calls on the state. The bar's
 * rectangle is kept in the display state, stored before the action runs and cleared when the bar
 * is hidden.
 */
#include "app/slideshow_bar.h"

#include <algorithm>
#include <cstdint>

#include "app/app_state.h"
#include "controls/slideshow_bar.h"
#include "platform/input.h"
#include "platform/window_requests.h"

namespace app {

namespace {

// While the bar shows at the start of full screen, frames come even without input so that it
// goes when its time is over.
constexpr double kStartRepaint = 0.5;

SlideshowBarLook slideshow_bar_look(const AppState& state, const Frame& frame) {
    return SlideshowBarLook{
        .current_page = state.view.current_page,
        .page_count = state.doc.page_count(),
        .fit_page = state.view.fit_mode == FitMode::Page,
        .laser = state.display.laser,
        .dark = state.config.dark_theme,
        .pixels_per_point = frame.input.pixels_per_point,
    };
}

void apply_slideshow_action(AppState& state, Frame& frame, SlideshowAction action) {
    // At least 1, so that LastPage on a document of 0 pages goes to index 0 instead of wrapping
    // below zero to a huge unsigned number.
    const std::uint64_t pages = std::max<std::uint64_t>(state.doc.page_count(), 1);
    switch (action) {
        case SlideshowAction::FirstPage: state.go_to_page(0); break;
        case SlideshowAction::PreviousPage: state.step_page(-1); break;
        case SlideshowAction::NextPage: state.step_page(+1); break;
        case SlideshowAction::LastPage: state.go_to_page(pages - 1); break;
        // About 1 / 1.2, the inverse of the zoom-in factor: one step each way multiplies to 1.2 ×
        // 0.8333333, nearly 1.
        case SlideshowAction::ZoomOut: state.zoom_by(0.8333333f); break;
        case SlideshowAction::ZoomIn: state.zoom_by(1.2f); break;
        case SlideshowAction::FitPage: state.set_fit_mode(FitMode::Page); break;
        case SlideshowAction::ToggleLaser: state.display.laser = !state.display.laser; break;
        case SlideshowAction::LeaveFullscreen: state.set_fullscreen(frame, false); break;
    }
}

}  // namespace

void slideshow_bar_area(AppState& state, Frame& frame) {
    if (!state.display.fullscreen) return;
    const platform::FrameInput& input = frame.input;
    // Requested before the visibility test, which may return early.
    if (slideshow_bar_starting(state.display, input.time)) frame.window.repaint_in(kStartRepaint);
    if (!slideshow_bar_visible(state.display, input)) {
        state.display.slideshow_bar_rect.reset();
        return;
    }
    // Three arguments pick the control's overload, so this is no recursion.
    const SlideshowBarArea shown = slideshow_bar_area(slideshow_bar_look(state, frame), state.icons, input.screen_size);
    // Leaving full screen forgets the rectangle again.
    state.display.slideshow_bar_rect = shown.rect;
    if (shown.action) apply_slideshow_action(state, frame, *shown.action);
}

}  // namespace app
