#pragma once

#include <cstdint>

#include "platform/behaviour.h"

// Keeps a label or sprite turned to the scene's main camera, after every update.
class LookAtCamera : public platform::Behaviour {
  public:
    // Where the object's forward (+z) points.
    enum class Mode : int32_t {
        LookAt = 0,                 // at the camera
        LookAtInverted = 1,         // away from the camera, along the line from it
        CameraForward = 2,          // along the camera's view: parallel to the screen
        CameraForwardInverted = 3,  // against the camera's view
    };

    Mode mode = Mode::LookAt;

    // Orients the object by mode; nothing without a main camera.
    void LateUpdate() override;
};
