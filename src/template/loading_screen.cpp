/*
 * Runs a loading page whose behaviour depends on the source text given when it is shown. Showing
 * it starts the input wait and schedules the level step; OnLoadingComplete later checks the source
 * to decide how to end. Leaving clears both the schedule and the source.
 */
#include "template/loading_screen.h"

#include "platform/device.h"
#include "template/instance_lookup.h"

namespace {
constexpr const char* LEVEL_STEP = "WaitBeforeLevelLoading";
}  // namespace

LoadingScreen* LoadingScreen::instance() {
    return LookUpInstance(instance_);
}

void LoadingScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
    // Binds the step to the name that Invoke uses in OnScreenLoadComplete.
    Expose(LEVEL_STEP, [this] { WaitBeforeLevelLoading(); });
}

void LoadingScreen::OnTap() {
    pressedFrame_ = device().time.frameCount;
}

void LoadingScreen::InitLoadingScreen(const std::string& source) {
    ScreenBase::InitScreen(false);
    isLoadingComplete_ = false;
    loadingScreenSource_ = source;
    // Must be set before OnScreenLoadComplete passes it to Invoke.
    if (source == "GamePlay" || source == "Menu") waitTime_ = 0.1f;
    OnScreenLoadComplete();
}

void LoadingScreen::OnScreenLoadComplete() {
    ScreenBase::OnScreenLoadComplete();
    Invoke(LEVEL_STEP, waitTime_);
}

void LoadingScreen::OnLoadingComplete() {
    if (loadingScreenSource_ == "GamePlay") {
        isLoadingComplete_ = true;
        ExitScreen();
    } else if (loadingScreenSource_ == "Menu") {
        ExitScreen();
    } else {
        device().log.Error("Unknown Call Source");
    }
}

void LoadingScreen::UpdateLoop() {
    // The engine reports taps, not a held pointer: a press on the screen this frame counts.
    if (isLoadingComplete_ && pressedFrame_ == device().time.frameCount) ExitScreen();
}

void LoadingScreen::ExitScreen() {
    CancelInvoke();
    ScreenBase::ExitScreen();
    // With the source emptied, a further OnLoadingComplete reaches the error branch until the
    // screen is shown again.
    loadingScreenSource_.clear();
}
