// The loading screen: its sources, its close on completion and the press after a level load.
#include "template/loading_screen.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/harness.h"

namespace {

using screen_test::RootOf;

// Puts one loading screen on a canvas and runs a frame, so the objects have had their first step
// before a test opens the screen.
struct LoadingScene {
    LoadingScene() {
        h.BuildScene("Loading", [this](platform::Device& d) {
            platform::GameObject* canvas = ui_kit::MakeCanvas(d, "Canvas");
            screen = screen_test::MakeScreen<LoadingScreen>(d, &canvas->transform, "Loading");
        });
        h.Step();
    }
    bool Shown() { return RootOf(screen)->gameObject().activeSelf(); }

    test::Harness h;
    LoadingScreen* screen = nullptr;
};

TEST(LoadingScreenTest, AGamePlayLoadCompletesClosedAndALaterPressDoesNothing) {
    LoadingScene s;
    platform::Device::Scope scope(s.h.device());
    s.screen->InitLoadingScreen("GamePlay");
    EXPECT_TRUE(s.Shown());
    EXPECT_FLOAT_EQ(s.screen->waitTime(), 0.1f);
    EXPECT_TRUE(s.screen->IsInvoking("WaitBeforeLevelLoading"));
    // 0.2 s is longer than the 0.1 s after which a shown screen takes input, so the later false
    // value of isUpdateInput is a real change made by the completion.
    s.h.StepSeconds(0.2f);
    ASSERT_TRUE(s.screen->isUpdateInput);
    s.screen->OnLoadingComplete();
    EXPECT_TRUE(s.screen->isLoadingComplete());
    EXPECT_FALSE(s.Shown());
    EXPECT_FALSE(s.screen->isUpdateInput);
    EXPECT_EQ(s.screen->loadingScreenSource(), "");
    EXPECT_FALSE(s.screen->IsInvoking("WaitBeforeLevelLoading")) << "the exit cancels it";
    s.h.TapAt({360, 640});
    EXPECT_FALSE(s.Shown());
    EXPECT_FALSE(s.screen->isUpdateInput);
}

TEST(LoadingScreenTest, APressOnTheScreenAfterACompletedLoadClosesIt) {
    LoadingScene s;
    platform::Device::Scope scope(s.h.device());
    s.screen->InitLoadingScreen("GamePlay");
    s.h.StepSeconds(0.2f);
    // Completed while still showing: as the flag stands after a level load.
    s.screen->OnLoadingComplete();
    // This shows the root again while keeping the completed flag of the load above. Input is
    // switched on by hand rather than waited for.
    s.screen->InitScreen("GamePlay");
    s.screen->isUpdateInput = true;
    ASSERT_TRUE(s.screen->isLoadingComplete());
    s.h.TapAt({360, 640});
    EXPECT_FALSE(s.Shown());
}

TEST(LoadingScreenTest, AnUnknownSourceKeepsTheWaitAndStaysUpWithAnError) {
    LoadingScene s;
    platform::Device::Scope scope(s.h.device());
    s.screen->InitLoadingScreen("Shop");
    // On a new screen the wait is 1, and an unknown source leaves it so. Once "Menu" has set it to
    // 0.1, a second "Shop" leaves 0.1.
    EXPECT_FLOAT_EQ(s.screen->waitTime(), 1);
    s.screen->InitLoadingScreen("Menu");
    s.screen->InitLoadingScreen("Shop");
    EXPECT_FLOAT_EQ(s.screen->waitTime(), 0.1f) << "the earlier value stays";
    s.h.StepSeconds(0.2f);
    s.screen->OnLoadingComplete();
    EXPECT_TRUE(s.h.log().Contains(platform::LogLevel::Error, "Unknown Call Source"));
    EXPECT_TRUE(s.Shown());

    // The failed completion does not block the screen: a known source closes it again. Unlike
    // "GamePlay", "Menu" leaves isLoadingComplete false.
    s.screen->InitLoadingScreen("Menu");
    s.screen->OnLoadingComplete();
    EXPECT_FALSE(s.Shown());
    EXPECT_FALSE(s.screen->isLoadingComplete());
}

}  // namespace
