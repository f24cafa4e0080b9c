/*
 * Steps a black overlay's opacity once per frame in coroutines that run on game time.
 */
#include "core/screen_fader.h"

#include "platform/device.h"
#include "platform/ui/image.h"

void ScreenFader::Start() {
    StartCoroutine(FadeIn());
}

void ScreenFader::FadeTo(const std::string& sceneName) {
    StartCoroutine(FadeOut(sceneName));
}

void ScreenFader::SetOpacity(float t) {
    // The last step can overshoot, e.g. 0.01 - 0.02 = -0.01, which becomes 0.
    if (img) img->color = platform::Color(0, 0, 0, platform::math::Clamp01(t));
}

platform::Routine ScreenFader::FadeIn() {
    float t = 1;
    while (t > 0) {
        t -= device().time.deltaTime;
        SetOpacity(t);
        co_await platform::NextFrame{};
    }
}

// Taken by value because the coroutine outlives the call that passed the name.
platform::Routine ScreenFader::FadeOut(std::string sceneName) {
    float t = 0;
    while (t < 1) {
        t += device().time.deltaTime;
        SetOpacity(t);
        co_await platform::NextFrame{};
    }
    device().scenes.LoadScene(sceneName);
}
