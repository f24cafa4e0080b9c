// The material fader: alpha steps of fadeRate per frame, the collider on while it is shown.
#include "template/screen_fade.h"

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "support/harness.h"

namespace {

// Drives the material fader on a single quad and counts frames until the alpha passes its end
// value. The scene keeps the fader, the collider it switches and the material as first assigned,
// so a test can compare the alpha the fader changes with the one the scene owns. One frame runs
// after the build, before any test starts a fade. The start alpha picks the direction: 0 for a
// fade in, 1 for a fade out.
struct FadeScene {
    explicit FadeScene(float startAlpha = 0) {
        h.BuildScene("Fade", [this, startAlpha](platform::Device& d) {
            platform::GameObject* quad = d.CreateObject("FadeQuad");
            auto* renderer = quad->AddComponent<platform::MeshRenderer>();
            renderer->mesh = platform::MeshKind::Plane;
            renderer->material = std::make_shared<platform::Material>(
                platform::Material{"fade", platform::Color(0, 0, 0, startAlpha), nullptr});
            shared = renderer->material;
            collider = quad->AddComponent<platform::BoxCollider>();
            collider->enabled = false;
            fade = quad->AddComponent<ScreenFade>();
        });
        h.Step();
    }
    float Alpha() const { return fade->material()->color.a; }

    test::Harness h;
    ScreenFade* fade = nullptr;
    platform::BoxCollider* collider = nullptr;
    platform::MaterialPtr shared;
};

TEST(ScreenFadeTest, AFadeInTakes101StepsAndEndsJustAboveOneWithTheColliderOn) {
    FadeScene s;
    platform::Device::Scope scope(s.h.device());
    EXPECT_EQ(ScreenFade::screenFade.Get().Get(), s.fade);
    s.fade->ShowFadeInEffect();
    EXPECT_TRUE(s.collider->enabled);
    int steps = 1;  // the first step runs at the call
    // The cap of 500 ends the loop if the alpha never arrives, so the step count fails instead of
    // the test hanging.
    while (s.Alpha() < 1 && steps < 500) {
        s.h.Step();
        ++steps;
    }
    // The end value near 1.01 over 101 steps means about 0.01 a step. Summed as floats, 100 steps
    // stay just under 1, so one more is taken.
    EXPECT_EQ(steps, 101);
    EXPECT_GT(s.Alpha(), 1.009f);
    EXPECT_LT(s.Alpha(), 1.0101f);
    s.h.Step(5);
    EXPECT_GT(s.Alpha(), 1.009f) << "the fade stops once it reaches 1";
    EXPECT_TRUE(s.collider->enabled);
    EXPECT_EQ(s.shared->color.a, 0) << "the scene's own material is not touched";
}

TEST(ScreenFadeTest, AFadeOutFromOneTurnsTheColliderOffTheFrameAfterAlphaReachesZero) {
    FadeScene s(1);
    platform::Device::Scope scope(s.h.device());
    s.collider->enabled = true;
    s.fade->ShowFadeOutEffect();
    int steps = 1;
    while (s.Alpha() > 0 && steps < 500) {
        s.h.Step();
        ++steps;
    }
    // After 100 steps the alpha is still a trace above zero, so the 101st takes it to about -0.01.
    EXPECT_EQ(steps, 101);
    EXPECT_LT(s.Alpha(), 0);
    EXPECT_TRUE(s.collider->enabled);
    s.h.Step();
    EXPECT_FALSE(s.collider->enabled);
}

}  // namespace
