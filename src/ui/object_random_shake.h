#pragma once

#include "platform/behaviour.h"

namespace platform {
class Transform;
}

// A scale effect that is never switched on: EnableShake does nothing, so it stays dormant unless
// a scene sets isShakeEnabled itself. While enabled, every repeatTimeOut-th frame squashes the
// object to (0.9, 0.9, 1), and nothing restores it.
class ObjectRandomShake : public platform::Behaviour {
  public:
    bool isShakeEnabled = false;
    // The object's own transform, taken when it wakes.
    platform::Transform* trans = nullptr;
    // Frames between squashes.
    int repeatTimeOut = 100;

    void Awake() override;
    // Squashes the object on frames that are a multiple of repeatTimeOut, while enabled.
    void Update() override;
    // Does nothing: what switching the effect on should do was never settled.
    void EnableShake() {}
    // Switches the effect off.
    void DisableShake() { isShakeEnabled = false; }
};
