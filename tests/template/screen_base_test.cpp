// The screen life cycle: hidden, shown, taking input 0.1 s of real time later; clicks logged and
// acted on in every state; elements placed only by an untweened show.
#include "template/screen_base.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/harness.h"
#include "template/main_director.h"

namespace {

using screen_test::MakeScreen;
using screen_test::RootOf;

// A screen that counts its clicks and steps.
class CountingScreen : public ScreenBase {
  public:
    int clicks = 0;
    int loops = 0;
    void ButtonClick(platform::Button* button) override {
        ScreenBase::ButtonClick(button);
        ++clicks;
    }
    void UpdateLoop() override { ++loops; }
};

class ScreenBaseTest : public testing::Test {
  protected:
    void SetUp() override {
        h.BuildScene("Screens", [this](platform::Device& d) {
            platform::GameObject* canvas = ui_kit::MakeCanvas(d, "Canvas");
            screen = MakeScreen<CountingScreen>(d, &canvas->transform, "Screen");
            button = screen_test::MakeScreenButton(d, RootOf(screen), screen, "Go");
        });
        h.Step();
    }

    bool RootShown() { return RootOf(screen)->gameObject().activeSelf(); }

    test::Harness h;
    CountingScreen* screen = nullptr;
    platform::Button* button = nullptr;
};

TEST_F(ScreenBaseTest, TakesInputAfterATenthOfARealSecondEvenWithTimeStopped) {
    platform::Device::Scope scope(h.device());
    EXPECT_FALSE(RootShown()) << "a screen starts hidden";
    h->time.timeScale = 0;
    screen->InitScreen();
    screen->OnScreenLoadComplete();
    EXPECT_TRUE(RootShown());
    EXPECT_EQ(MainDirector::_currentScreen.Get().Get(), screen);

    // A click while shown is logged and still acts.
    ASSERT_TRUE(h.Tap("Go"));
    EXPECT_TRUE(h.LogContains("Go is not in active screen"));
    EXPECT_EQ(screen->clicks, 1);

    h.Step(1, 0.0625f);  // 0.079 s since shown, counting the tap's frame
    EXPECT_FALSE(screen->isUpdateInput);
    h.Step(1, 0.0625f);
    EXPECT_TRUE(screen->isUpdateInput);
    EXPECT_EQ(screen->loops, 0) << "the step comes in the next frame";
    h.Step();
    EXPECT_EQ(screen->loops, 1);

    // Accepted clicks log only when asked to.
    h.log().Clear();
    h.Tap("Go");
    EXPECT_FALSE(h.LogContains("is not in active screen"));
    EXPECT_FALSE(h.LogContains("On Button Click"));
    screen->isLogEnabled = true;
    h.Tap("Go");
    EXPECT_TRUE(h.LogContains("On Button Click: Go"));
    EXPECT_EQ(screen->clicks, 3);
}

TEST_F(ScreenBaseTest, AnExitDuringTheWaitDoesNotCancelIt) {
    platform::Device::Scope scope(h.device());
    screen->InitScreen();
    screen->OnScreenLoadComplete();
    screen->ExitScreen();
    EXPECT_FALSE(RootShown());
    EXPECT_FALSE(screen->isUpdateInput);
    h.StepSeconds(0.2f);
    EXPECT_TRUE(screen->isUpdateInput);
}

TEST_F(ScreenBaseTest, ASourcedShowLeavesTheCurrentScreenAndAScreenThatStaysShownKeepsItsRoot) {
    platform::Device::Scope scope(h.device());
    screen->InitScreen("Menu");
    EXPECT_TRUE(RootShown());
    EXPECT_EQ(screen->callSource(), "Menu");
    EXPECT_EQ(MainDirector::_currentScreen.Get().Get(), nullptr);

    screen->SetDisableScreenOnCreate(false);
    screen->isUpdateInput = true;
    screen->ExitScreen();
    EXPECT_TRUE(RootShown());
    EXPECT_FALSE(screen->isUpdateInput);
}

}  // namespace
