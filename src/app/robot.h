#pragma once

#include <cstdint>

#include "platform/device.h"

class GameManager;
class Token;

// Plays the seats of this device the way a person does: it taps the roll control of its seat
// when it may roll, taps one of the marked tokens when a choice is asked for, and taps the
// variant intro's start button. It never calls the game's operations directly.
class Robot {
  public:
    // allSeats: pass-and-play, where the robot plays every seat.
    Robot(platform::Device& device, bool allSeats) : device_(device), allSeats_(allSeats) {}

    // Looks at the match and queues at most one tap for the coming frame.
    void Tick();
    // Leaves the match through the pause panel's MENU once it has run that many game seconds.
    void LeaveAfter(double seconds) { leaveAfter_ = seconds; }
    int taps() const { return taps_; }

  private:
    bool PlaysSeat(const GameManager& gm) const;
    // The marked token the robot picks: a capture first, then bringing a token out, then the
    // token furthest along.
    Token* ChooseToken(GameManager& gm) const;
    void TapOn(platform::GameObject& target);

    platform::Device& device_;
    bool allSeats_;
    int taps_ = 0;
    int64_t lastTapFrame_ = -1;
    double panelSince_ = -1;  // when the keep-playing question came up, in game seconds
    double leaveAfter_ = -1;
    double matchSince_ = -1;  // when the match had begun, in game seconds
};
