/*
 * Checks how long the program may sleep before it draws the next frame. Each frame_done call tells
 * the pacer the time, whether input came, an optional repaint delay and whether work is left.
 * wait_time then gives the seconds still to wait, 0 for drawing at once, or nothing for sleeping
 * until input. Times are plain numbers passed in, so no test really waits.
 */
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using platform::FramePacer;

TEST(FramePacer, DrawsAtOnceAtStartThenSleepsUntilInput) {
    FramePacer pacer(10.0);
    EXPECT_EQ(pacer.wait_time(10.0), 0.0);
    pacer.frame_done(10.0, false, std::nullopt);
    EXPECT_NEAR(*pacer.wait_time(10.0), FramePacer::kFrameInterval, 1e-9);  // still settling
    pacer.frame_done(10.5, false, std::nullopt);
    EXPECT_FALSE(pacer.wait_time(10.5));  // idle: wait for input without timeout
}

TEST(FramePacer, KeepsDrawingBrieflyAfterInput) {
    FramePacer pacer(0.0);
    pacer.frame_done(5.0, true, std::nullopt);
    EXPECT_NEAR(*pacer.wait_time(5.0), FramePacer::kFrameInterval, 1e-9);
    // Settling is measured from the input at 5.0, not from the latest frame: this frame without
    // input does not prolong it.
    pacer.frame_done(5.0 + FramePacer::kSettleTime - 0.01, false, std::nullopt);
    EXPECT_TRUE(pacer.wait_time(5.3));
    pacer.frame_done(5.0 + FramePacer::kSettleTime + 0.01, false, std::nullopt);
    EXPECT_FALSE(pacer.wait_time(5.4));
}

TEST(FramePacer, HonoursRepaintRequestsButNeverFasterThanTheFrameInterval) {
    FramePacer pacer(0.0);
    pacer.frame_done(100.0, false, 0.5);
    EXPECT_NEAR(*pacer.wait_time(100.0), 0.5, 1e-9);
    // The delay runs from the frame at 100.0, so the repaint is due at 100.5 and 0.3 seconds are
    // left at 100.2.
    EXPECT_NEAR(*pacer.wait_time(100.2), 0.3, 1e-9);
    pacer.frame_done(200.0, false, 0.0);  // "at once"
    EXPECT_NEAR(*pacer.wait_time(200.0), FramePacer::kFrameInterval, 1e-9);
    EXPECT_EQ(*pacer.wait_time(201.0), 0.0);  // late: no wait
}

TEST(FramePacer, WorkLeftForTheNextFrameGoesOnAtOnce) {
    FramePacer pacer(0.0);
    pacer.frame_done(300.0, true, 0.0, true);  // input too: still no interval
    EXPECT_EQ(*pacer.wait_time(300.0), 0.0);
    pacer.frame_done(300.01, false, 0.0, false);  // done: paced again
    EXPECT_NEAR(*pacer.wait_time(300.01), FramePacer::kFrameInterval, 1e-9);
}

}  // namespace
