#pragma once

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

// The credits page of the start menu. It never starts the input wait; "Back" returns to the
// start menu.
class CreditsScreen : public ScreenBase {
  public:
    // The registered screen, or the first one in the loaded scenes.
    static CreditsScreen* Instance();

    void Awake() override;
    using ScreenBase::InitScreen;
    // Shows the page (input stays off; its buttons act anyway).
    void InitScreen() override { ScreenBase::InitScreen(false); }
    // "Back" shows the start menu and closes the credits; no click logging.
    void ButtonClick(platform::Button* button) override;

  private:
    static inline platform::DeviceStatic<platform::Ref<CreditsScreen>> instance_;
};
