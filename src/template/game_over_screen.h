#pragma once

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

namespace platform {
class GameObject;
}

// The game-over page of a level-based game; nothing in the board game opens it. Each showing
// asks the portal for an advert.
class GameOverScreen : public ScreenBase {
  public:
    platform::GameObject* LevelFailed = nullptr;

    // The registered screen, or the first one in the loaded scenes.
    static GameOverScreen* Instance();

    void Awake() override;
    using ScreenBase::InitScreen;
    // Shows the page, takes input 0.1 s later and asks the account manager for an advert.
    void InitScreen() override;
    // "Menu" and "Retry" do nothing.
    void ButtonClick(platform::Button* button) override { ScreenBase::ButtonClick(button); }

  private:
    static inline platform::DeviceStatic<platform::Ref<GameOverScreen>> instance_;
};
