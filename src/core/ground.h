#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/transform.h"

// The board object: turns smoothly about its vertical axis towards a target rotation.
class Ground : public platform::Behaviour {
  public:
    platform::Quaternion rotation;  // the target; written directly by the set-up and pause menu
    float smoothness = 4;

    void Awake() override { rotation = transform().rotation(); }
    void Update() override;
    void SetRotation(platform::Quaternion target) { rotation = target; }
};
