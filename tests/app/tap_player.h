#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/program_harness.h"

// Plays the local seat of a match in the program the way a person does, with taps alone: the
// ROLL button whenever the seat may roll, and the place on the screen where a marked token shows
// whenever it must choose (and, when the seat has to play, the answer to a finish announced while
// the match goes on). On the way it notes every local turn on which the ROLL button was not there
// to take the press.
class TapPlayer {
  public:
    explicit TapPlayer(test::ProgramHarness& h) : h_(h) {}

    // Plays until the match has ended; false if it did not within maxFrames (or stalled). after
    // runs after every frame.
    bool PlayToEnd(int maxFrames, const std::function<void()>& after = nullptr);

    // Presses of the ROLL button that rolled, and taps on tokens that moved one.
    int rolls() const { return rolls_; }
    int choices() const { return choices_; }
    // What went wrong, one line for each local turn the player could not play.
    const std::vector<std::string>& failures() const { return failures_; }

  private:
    // One frame: a tap if one is due, else a plain step. False once the player is stuck.
    bool Act();
    bool PressRoll();
    bool ChooseToken();

    test::ProgramHarness& h_;
    int rolls_ = 0;
    int choices_ = 0;
    int missedTaps_ = 0;  // taps in a row on a choice that moved nothing
    std::vector<std::string> failures_;
};
