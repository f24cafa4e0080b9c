#pragma once

#include "platform/behaviour.h"

// Keeps a label or sticker of a token facing the camera.
class PlayerVisual : public platform::Behaviour {
  public:
    void Start() override;
};
