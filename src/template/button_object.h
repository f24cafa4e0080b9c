#pragma once

#include <cstdint>

#include "platform/behaviour.h"

namespace platform {
class Image;
}

// The state of one choice button of a level-based game (locked or not, its colour); it has no
// behaviour of its own.
class ButtonObject : public platform::Behaviour {
  public:
    bool isUnlocked = false;
    int32_t colorIndex = 0;
    platform::Image* lockedObject = nullptr;
};
