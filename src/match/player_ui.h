#pragma once

#include <vector>

#include "platform/behaviour.h"

namespace platform {
class Image;
}

// The local colour indicator: a row of images showing the local seat's colour.
class PlayerUi : public platform::Behaviour {
  public:
    std::vector<platform::Image*> palyerUiColor;
};
