#pragma once

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"

// A scene singleton of a level-based game, without data of its own.
class PowerupManager : public platform::Behaviour {
  public:
    // The registered manager; when none is registered, the first one found (then registered).
    static PowerupManager* instance();

    // Registers the manager.
    void Awake() override;

  private:
    static inline platform::DeviceStatic<platform::Ref<PowerupManager>> instance_;
};
