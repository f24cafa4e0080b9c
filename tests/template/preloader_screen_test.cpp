// The preloader: its two-second bar and the indicator lights stepped by clicks.
#include "template/preloader_screen.h"

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "screen_fixture.h"
#include "support/harness.h"

namespace {

// Builds a preloader with an empty bar, three lights and one button wired to it. Nothing is
// stepped here, so the frame count is left to the tests.
struct PreloaderScene {
    PreloaderScene() {
        h.BuildScene("Preloader", [this](platform::Device& d) {
            platform::GameObject* canvas = ui_kit::MakeCanvas(d, "Canvas");
            platform::GameObject* o = ui_kit::MakePanel(d, &canvas->transform, "Preloader");
            preloader = o->AddComponent<PreloaderScreen>();
            preloader->LoadingImage =
                ui_kit::MakeImage(d, &o->transform, "Bar", {0.5f, 0.5f}, {400, 20});
            preloader->LoadingImage->type = platform::ImageType::Filled;
            preloader->LoadingImage->SetFillAmount(0);
            for (int i = 0; i < 3; ++i) {
                preloader->loadingIndicator.push_back(ui_kit::MakeImage(
                    d, &o->transform, "Light" + std::to_string(i), {0, 0}, {10, 10}));
            }
            button = screen_test::MakeScreenButton(d, &o->transform, preloader, "Vessa");
        });
    }
    test::Harness h;
    PreloaderScreen* preloader = nullptr;
    platform::Button* button = nullptr;
};

TEST(PreloaderScreenTest, TheBarFillsOverTwoSecondsAndStaysFull) {
    PreloaderScene s;
    platform::Device::Scope scope(s.h.device());
    s.preloader->InitScreen();
    // Half a second of two gives 0.5 / 2 = 0.25. Three more steps reach 2 s and a full bar, and
    // the last four, up to 4 s, must not push it past 1.
    s.h.Step(1, 0.5f);
    EXPECT_FLOAT_EQ(s.preloader->LoadingImage->fillAmount(), 0.25f);
    s.h.Step(3, 0.5f);
    EXPECT_FLOAT_EQ(s.preloader->LoadingImage->fillAmount(), 1);
    s.h.Step(4, 0.5f);
    EXPECT_FLOAT_EQ(s.preloader->LoadingImage->fillAmount(), 1);
}

TEST(PreloaderScreenTest, AClickOnAFifteenthFrameMovesTheLightOnward) {
    PreloaderScene s;
    platform::Device::Scope scope(s.h.device());
    auto lit = [&](int i) { return s.preloader->loadingIndicator[i]->enabled(); };
    s.h.Step(29);  // the tap's frame is the 30th
    // Index 2 is the last of the three lights, so moving onward also tests the wrap: light 2 goes
    // out and light 0 comes on.
    s.preloader->SetLightIndex(2);
    s.h.Tap("Vessa");
    // The result depends on the frame, so the count is asserted first: 30 is a multiple of 15 and
    // the click counts.
    ASSERT_EQ(s.h->time.frameCount, 30);
    EXPECT_FALSE(lit(2));
    EXPECT_TRUE(lit(0));
    EXPECT_EQ(s.preloader->lightIndex(), 0);
    // 31 is not a multiple of 15, so this click leaves the index at 0.
    s.h.Tap("Vessa");  // frame 31
    EXPECT_EQ(s.preloader->lightIndex(), 0);
    EXPECT_FALSE(lit(2));
}

}  // namespace
