#pragma once

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"

// A scene singleton of a level-based game, without data of its own. It never registers itself:
// the lookup finds it.
class ObjectDictionary : public platform::Behaviour {
  public:
    // The first one found in the loaded scenes (then remembered).
    static ObjectDictionary* instance();

  private:
    static inline platform::DeviceStatic<platform::Ref<ObjectDictionary>> instance_;
};
