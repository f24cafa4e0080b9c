#pragma once

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

// The pause page of a level-based game; nothing in the board game opens it.
class PauseScreen : public ScreenBase {
  public:
    // The registered screen, or the first one in the loaded scenes.
    static PauseScreen* Instance();

    void Awake() override;
    using ScreenBase::InitScreen;
    // Shows the page and takes input 0.1 s later.
    void InitScreen() override;
    // "Resume" and "Restart" close the page; "Menu" does nothing.
    void ButtonClick(platform::Button* button) override;

  private:
    static inline platform::DeviceStatic<platform::Ref<PauseScreen>> instance_;
};
