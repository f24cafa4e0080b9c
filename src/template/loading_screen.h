#pragma once

#include <cstdint>
#include <string>

#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/screen_base.h"

// A loading page shown by a repeated menu load ("Menu") or a level load ("GamePlay"), closed
// when the load completes (or, once a level load has completed, by a press on it).
class LoadingScreen : public ScreenBase {
  public:
    // Whether the start-up sequence closes this screen when the start menu comes (scene set-up).
    bool isScreenActive = false;

    // The registered screen, or the first one in the loaded scenes.
    static LoadingScreen* instance();

    void Awake() override;
    // Remembers a press on the screen for this frame's step.
    void OnTap() override;

    // Shows the screen for a source; "GamePlay" and "Menu" wait 0.1 s before the level step.
    void InitLoadingScreen(const std::string& source);
    // Starts the input wait and schedules the level step after waitTime seconds of game time.
    void OnScreenLoadComplete() override;
    // The load is done: closes the screen for "GamePlay" and "Menu"; any other source is an error.
    void OnLoadingComplete();
    // A press after a completed level load closes the screen.
    void UpdateLoop() override;
    void HideLoadingScreen() { ExitScreen(); }
    // Cancels the scheduled step, exits and forgets the source.
    void ExitScreen() override;

    bool isLoadingComplete() const { return isLoadingComplete_; }
    const std::string& loadingScreenSource() const { return loadingScreenSource_; }
    float waitTime() const { return waitTime_; }

  private:
    // Scheduled after waitTime; no source loads a level here.
    void WaitBeforeLevelLoading() {}

    static inline platform::DeviceStatic<platform::Ref<LoadingScreen>> instance_;

    bool isLoadingComplete_ = false;
    std::string loadingScreenSource_;
    float waitTime_ = 1;
    int64_t pressedFrame_ = -1;
};
