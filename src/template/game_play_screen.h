#pragma once

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

namespace platform {
class GameObject;
}

// The in-game bar of a level-based game; nothing in the board game opens it.
class GamePlayScreen : public ScreenBase {
  public:
    platform::GameObject* homeButton = nullptr;

    // The registered screen, or the first one in the loaded scenes.
    static GamePlayScreen* Instance();
    // Makes a screen the registered one.
    static void SetInstance(GamePlayScreen* screen);

    void Awake() override;
    using ScreenBase::InitScreen;
    // Shows the page and takes input 0.1 s later.
    void InitScreen() override;
    // Shows or hides the home button.
    void EnableHomeButton(bool value);
    // "End" closes the bar; "Pause" and "Home" do nothing.
    void ButtonClick(platform::Button* button) override;

  private:
    static inline platform::DeviceStatic<platform::Ref<GamePlayScreen>> instance_;
};
