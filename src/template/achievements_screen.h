#pragma once

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

// A plain screen kept for scenes that place one; it has no behaviour of its own.
class AchievementsScreen : public ScreenBase {
  public:
    // The first one in the loaded scenes.
    static AchievementsScreen* Instance();

  private:
    static inline platform::DeviceStatic<platform::Ref<AchievementsScreen>> instance_;
};
