/*
 * Turns each finished frame into the start time of the next one, and that time into a wait.
 */
#include "platform/frame_pacer.h"

#include <algorithm>

namespace platform {

void FramePacer::frame_done(double frame_start, bool had_input, std::optional<double> repaint_after,
                            bool work_pending) {
    const double earliest = work_pending ? frame_start : frame_start + kFrameInterval;
    std::optional<double> next;
    if (had_input) last_input_ = frame_start;
    // Input 0.2 s ago still brings another frame, input 0.4 s ago does not.
    if (last_input_ && frame_start - *last_input_ < kSettleTime) next = earliest;
    if (repaint_after) {
        const double wanted = std::max(frame_start + *repaint_after, earliest);
        next = next ? std::min(*next, wanted) : wanted;
    }
    // Replaced every time, so a repaint request lasts for one frame only.
    next_frame_ = next;
}

std::optional<double> FramePacer::wait_time(double now) const {
    if (!next_frame_) return std::nullopt;
    return std::max(*next_frame_ - now, 0.0);
}

}  // namespace platform
