#include "template/preloader_screen.h"

#include "platform/device.h"
#include "platform/ui/image.h"
#include "template/instance_lookup.h"
#include "template/main_director.h"

namespace {
// Seconds the bar takes to fill.
constexpr float FILL_SECONDS = 2;
// Clicks step the lights only on frames that are a multiple of this.
constexpr int LIGHT_FRAMES = 15;
}  // namespace

PreloaderScreen* PreloaderScreen::instance() {
    return LookUpInstance(instance_);
}

void PreloaderScreen::Start() {
    if (MainDirector* director = MainDirector::Instance()) {
        director->LoadInitData();
    } else {
        device().log.Warning("The preloader found no start-up director");
    }
}

void PreloaderScreen::Update() {
    if (!isfillImage_) return;
    timer_ += device().time.deltaTime;
    if (timer_ <= FILL_SECONDS) {
        if (LoadingImage) LoadingImage->SetFillAmount(timer_ / FILL_SECONDS);
    } else {
        // The bar keeps its last fill.
        timer_ = 0;
        isfillImage_ = false;
    }
}

void PreloaderScreen::InitScreen() {
    ScreenBase::InitScreen(false);
    isfillImage_ = true;
    OnScreenLoadComplete();
}

void PreloaderScreen::ButtonClick(platform::Button* button) {
    ScreenBase::ButtonClick(button);
    const int lights = static_cast<int>(loadingIndicator.size());
    if (lights > 0 && device().time.frameCount % LIGHT_FRAMES == 0) {
        if (lightIndex_ < 0 || lightIndex_ >= lights) lightIndex_ = 0;
        if (loadingIndicator[lightIndex_]) loadingIndicator[lightIndex_]->SetEnabled(false);
        lightIndex_ = (lightIndex_ + 1) % lights;
        if (loadingIndicator[lightIndex_]) loadingIndicator[lightIndex_]->SetEnabled(true);
    }
    // "Sponsor Logo" and "Vessa" are recognised and do nothing.
}
