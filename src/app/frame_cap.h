#pragma once

#include <chrono>
#include <optional>

// Holds a loop to a number of frames a second: after each frame's work it says how long to sleep
// until the next frame is due. The due times step by one period from frame to frame, so that a
// sleep that ends late is made up by the next one's being shorter instead of slowing the loop; a
// frame late by more than a period starts the count afresh rather than hurrying the frames after
// it.
class FrameCap {
  public:
    using Clock = std::chrono::steady_clock;

    // A cap of fps frames a second (at least 1).
    explicit FrameCap(double fps);

    // How long to wait from now, the end of a frame's work, before the next frame begins.
    Clock::duration Wait(Clock::time_point now);
    // The frames a second the cap holds to.
    double fps() const { return fps_; }

  private:
    double fps_;
    Clock::duration period_;
    std::optional<Clock::time_point> due_;  // when the next frame is to begin
};
