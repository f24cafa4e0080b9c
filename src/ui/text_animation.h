#pragma once

#include "platform/behaviour.h"

namespace platform {
class Text;
}

// Trailing dots on a waiting text: ".", "..", "...", nothing, one step a second.
class TextAnimation : public platform::Behaviour {
  public:
    platform::Text* dotText = nullptr;
    int index = 0;
    float currentTime = 0;
    // Seconds between steps.
    const float totalTimer = 1;

    // Adds the frame time and, once a step's time is over, shows the next dots.
    void Update() override;
};
