#pragma once
// Decides how long the frame loop may sleep, so that an idle window uses no processor time.
//
// After input the window keeps drawing for a short settling time: the toolkit needs a few frames
// to show the effect of a click, and a hover text appears a moment after the pointer stopped. A
// frame may also ask for the next one at once or after a delay (a job running, a timed hint).
// Frames never come faster than the frame interval, even when one asks for a repaint at once,
// unless it left work pending that only further frames do: then the next one follows at once.
// Otherwise the loop waits for input without a timeout.

#include <optional>

namespace platform {

class FramePacer {
public:
    // The first frames come at once and the window settles from `start` on.
    explicit FramePacer(double start) : next_frame_(start), last_input_(start) {}

    static constexpr double kFrameInterval = 1.0 / 60.0;
    static constexpr double kSettleTime = 0.3;

    // Records a finished frame that started at `frame_start`.
    void frame_done(double frame_start, bool had_input, std::optional<double> repaint_after,
                    bool work_pending = false);

    // Seconds the loop may wait for input at time `now`; none: until input arrives.
    std::optional<double> wait_time(double now) const;

private:
    std::optional<double> next_frame_;
    std::optional<double> last_input_;
};

}  // namespace platform
