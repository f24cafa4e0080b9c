#pragma once

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

class ScreenFader;

// The level choice of a level-based game. Nothing in the board game opens it; "Story" leads
// into the board game's menu scene.
class LevelSelectorScreen : public ScreenBase {
  public:
    ScreenFader* fade = nullptr;

    // The registered screen, or the first one in the loaded scenes.
    static LevelSelectorScreen* Instance();

    void Awake() override;
    using ScreenBase::InitScreen;
    // Shows the page (input stays off; its buttons act anyway).
    void InitScreen() override { ScreenBase::InitScreen(false); }
    // "continue", "New Game" and "Story" close the page; "Story" also fades to the menu scene.
    void ButtonClick(platform::Button* button) override;

  private:
    void PlayStory() { ExitScreen(); }

    static inline platform::DeviceStatic<platform::Ref<LevelSelectorScreen>> instance_;
};
