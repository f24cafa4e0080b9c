// The window's frame cap, on a clock the test moves: frames of real work and sleeps that end late,
// as a loop sees them.
#include "app/frame_cap.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clock = FrameCap::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A loop under the cap on a clock of its own: each frame's work takes work(frame), and every
// sleep ends oversleep late, as the system's timers do. The times each frame began.
std::vector<Clock::time_point> Loop(FrameCap& cap, Clock::duration length,
                                    Clock::duration (*work)(int), Clock::duration oversleep) {
    std::vector<Clock::time_point> starts;
    Clock::time_point now{};
    const Clock::time_point end = now + length;
    for (int frame = 0; now < end; ++frame) {
        starts.push_back(now);
        now += work(frame);
        const Clock::duration wait = cap.Wait(now);
        if (wait > Clock::duration::zero()) now += wait + oversleep;
    }
    return starts;
}

}  // namespace

TEST(FrameCapTest, HoldsTheLoopToItsRateThoughSleepsEndLate) {
    struct Case {
        double fps;
        Clock::duration oversleep;
    };
    for (const Case c : {Case{60, microseconds(0)}, Case{60, microseconds(1500)},
                         Case{30, microseconds(900)}, Case{144, microseconds(300)}}) {
        FrameCap cap(c.fps);
        const auto starts = Loop(
            cap, std::chrono::seconds(10), [](int) -> Clock::duration { return milliseconds(3); },
            c.oversleep);
        // Ten seconds of frames, not fewer for the late sleeps.
        EXPECT_NEAR(static_cast<double>(starts.size()), 10 * c.fps, 10 * c.fps * 0.01)
            << c.fps << " fps";
    }
}

TEST(FrameCapTest, AFrameThatRunsLongIsNotMadeUpByABurst) {
    FrameCap cap(60);
    // A stall of 300 ms (a scene loading) at frame 100, and short frames around it.
    const auto starts = Loop(
        cap, std::chrono::seconds(3),
        [](int frame) -> Clock::duration {
            return frame == 100 ? milliseconds(300) : milliseconds(2);
        },
        microseconds(0));
    ASSERT_GT(starts.size(), 110u);
    for (size_t i = 102; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], milliseconds(16)) << "frame " << i;
    }
}
