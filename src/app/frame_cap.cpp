/*
 * Keeps the next due time in due_: Wait returns how far off it is, at least zero, then moves it
 * one period on.
 */
#include "app/frame_cap.h"

#include <algorithm>

FrameCap::FrameCap(double fps)
    : fps_(std::max(1.0, fps)),
      period_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / fps_))) {}

FrameCap::Clock::duration FrameCap::Wait(Clock::time_point now) {
    if (!due_ || now - *due_ > period_) due_ = now;
    const Clock::duration wait = std::max(Clock::duration::zero(), *due_ - now);
    *due_ += period_;
    return wait;
}
