#pragma once

#include <optional>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/score_object.h"

// Holds the current level's credits; there are none until the first reset.
class ScoreManager : public platform::Behaviour {
  public:
    // The registered manager; when none is registered, the first one found (then registered).
    static ScoreManager* instance();
    // The current credits, or none before the first reset.
    static ScoreObject* GetCurrentScoreObj();

    // Registers the manager (at its start, not when it is made).
    void Start() override;
    // Starts the credits afresh at zero.
    void ResetScoreObj() { currScoreObj = ScoreObject{}; }

  private:
    static inline platform::DeviceStatic<std::optional<ScoreObject>> currScoreObj;
    static inline platform::DeviceStatic<platform::Ref<ScoreManager>> instance_;
};
