/*
 * Passes display state and input to the painter, and its true result hides the cursor.
 */
#include "app/laser_spot.h"

#include "app/app_state.h"
#include "controls/laser_spot.h"
#include "platform/window_requests.h"

namespace app {

void laser_spot(const AppState& state, Frame& frame) {
    if (paint_laser_spot(state.display, frame.input)) frame.window.hide_cursor = true;
}

}  // namespace app
