#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"

// Walks the start scene the way a person does: it waits while the preloader shows, until the
// start menu is up, has faded in and takes input, and then taps "Single Player" at its place on
// the screen. The fader then leads to "MainMenu", where the menu robot takes over. It never
// calls the screens' operations itself.
class StartRobot {
  public:
    explicit StartRobot(platform::Device& device) : device_(device) {}

    // Looks at the start scene and queues at most one tap for the coming frame.
    void Tick();
    // True once the preloader has been seen.
    bool sawPreloader() const { return sawPreloader_; }
    // True once "Single Player" has been pressed.
    bool done() const { return done_; }
    int taps() const { return taps_; }

  private:
    // Taps the middle of the named element on the screen; false when it is not showing.
    bool TapOn(const std::string& name);

    platform::Device& device_;
    bool sawPreloader_ = false;
    bool done_ = false;
    int taps_ = 0;
};
