#pragma once

#include "platform/behaviour.h"

// Spins its object about its own vertical axis.
class Rotator : public platform::Behaviour {
  public:
    float spinSpeed = 0;  // degrees per second

    // Turns by spinSpeed times the frame time.
    void Update() override;
};
