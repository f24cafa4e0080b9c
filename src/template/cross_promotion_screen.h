#pragma once

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

// A page advertising the studio's other games, opened from the start menu, with a way to quit
// the game.
class CrossPromotionScreen : public ScreenBase {
  public:
    // The registered screen, or the first one in the loaded scenes.
    static CrossPromotionScreen* instance();

    void Awake() override;
    using ScreenBase::InitScreen;
    // Shows the page and takes input 0.1 s later.
    void InitScreen() override;
    // Leaves the page for the start menu it was opened from.
    void ExitScreen() override;
    // "Back", "Install", "Exit" (quits), "More Games" / "Sponsor Logo" and "Brenn Logo".
    void ButtonClick(platform::Button* button) override;

  private:
    static inline platform::DeviceStatic<platform::Ref<CrossPromotionScreen>> instance_;
};
