#pragma once

#include <vector>

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

// The first screen of the start scene: its start step starts the start-up sequence, which
// removes it one frame later. It is displayed as the scene made it (it must not start hidden),
// and it has no root of its own.
class PreloaderScreen : public ScreenBase {
  public:
    // The indicator lights, stepped by clicks.
    std::vector<platform::Image*> loadingIndicator;
    platform::GameObject* loadingIndicator1 = nullptr;
    // The progress bar, filled over two seconds once the screen is shown.
    platform::Image* LoadingImage = nullptr;

    PreloaderScreen() { SetDisableScreenOnCreate(false); }

    // The screen found in the loaded scenes (the preloader never registers itself).
    static PreloaderScreen* instance();

    // Nothing: the preloader keeps the scene's look and registers nowhere.
    void Awake() override {}
    // Starts the start-up sequence.
    void Start() override;
    // Fills the bar while it is filling.
    void Update() override;

    using ScreenBase::InitScreen;
    // Shows the screen and starts filling the bar.
    void InitScreen() override;
    // Steps the indicator lights on every fifteenth frame; the logo buttons do nothing.
    void ButtonClick(platform::Button* button) override;
    // The account manager's start-up login check has finished; nothing follows from it.
    void AutoLoginComplete() {}

    int lightIndex() const { return lightIndex_; }
    void SetLightIndex(int index) { lightIndex_ = index; }

  private:
    static inline platform::DeviceStatic<platform::Ref<PreloaderScreen>> instance_;

    float timer_ = 0;
    bool isfillImage_ = false;
    int lightIndex_ = 0;
};
