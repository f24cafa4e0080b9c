// The start menu: its buttons by name, the login panel, and the three ways into "MainMenu".
#include "template/menu_screen.h"

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "start_fixture.h"

namespace {

using screen_test::RootOf;

// Works on the start scene just after the menu has appeared, when it is visible but not yet taking
// input. Tests that need input step past the tenth of a second first.
class MenuScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        s.Open(h);
        h.Step(2);  // the start sequence brings up the menu
    }
    bool Shown(ScreenBase* screen) { return RootOf(screen)->gameObject().activeSelf(); }
    std::string Scene() { return h->scenes.GetActiveScene().name; }
    bool ReachesMainMenu() {
        // The limit makes a scene change that does not come fail the test instead of hanging it.
        return h.StepUntil([&] { return Scene() == MenuScreen::NEXT_SCENE; }, 120);
    }

    test::Harness h;
    screen_test::StartScene s;
};

TEST_F(MenuScreenTest, AudioTogglesTheSoundForThisRunAndActsBeforeInputIsOn) {
    platform::Device::Scope scope(h.device());
    ASSERT_FALSE(s.menu->isUpdateInput);
    // The tap comes before input is on. The click is reported as not in the active screen, yet the
    // sound is still switched.
    h.Tap("Audio");
    EXPECT_TRUE(h.LogContains("Audio is not in active screen"));
    EXPECT_EQ(GlobalClass::SoundVoulme.Get(), 0);
    EXPECT_FALSE(s.menu->soundUI[0]->activeSelf());
    EXPECT_TRUE(s.menu->soundUI[1]->activeSelf());
    h.Tap("Audio");
    EXPECT_EQ(GlobalClass::SoundVoulme.Get(), 1);
    EXPECT_TRUE(s.menu->soundUI[0]->activeSelf());
    EXPECT_FALSE(s.menu->soundUI[1]->activeSelf());
    EXPECT_FALSE(h->prefs->HasKey("Sound")) << "the switch is not stored";
}

TEST_F(MenuScreenTest, SinglePlayerLeavesTheMenuAndFadesToMainMenu) {
    platform::Device::Scope scope(h.device());
    // Longer than the tenth of a second the menu waits before it takes input.
    h.StepSeconds(0.2f);
    ASSERT_TRUE(h.Tap("Single Player"));
    EXPECT_FALSE(s.menu->menuScreenGO->activeSelf());
    EXPECT_FALSE(Shown(s.menu));
    EXPECT_FALSE(s.menu->isUpdateInput);
    EXPECT_EQ(Scene(), "Start") << "the fader darkens the screen first";
    EXPECT_TRUE(ReachesMainMenu());
    // Each profile load leaves the version key in the store, so its absence shows that this way in
    // skips the load.
    EXPECT_FALSE(h->prefs->HasKey(s.local->Key(LocalDataManager::APP_VERSION)))
        << "no profile is loaded";
}

TEST_F(MenuScreenTest, LocalLoadsTheProfileBeforeTheFadeBegins) {
    platform::Device::Scope scope(h.device());
    // The scene's own opening fade also changes the image's alpha. It has to be finished, or the
    // small alpha checked below could be left over from it.
    h.StepSeconds(1.1f);  // the fader has cleared after the scene's start
    s.menu->ShowLoginUI();
    h.Tap("Local");
    // In the frame of the tap: the profile is loaded and the fade has taken its first step.
    EXPECT_TRUE(h->prefs->HasKey(s.local->Key(LocalDataManager::APP_VERSION)));
    EXPECT_EQ(GlobalClass::currLevelIndex.Get(), 8) << "the loaded value, not the initial 2";
    EXPECT_GT(s.fader->img->color.a, 0);
    EXPECT_LT(s.fader->img->color.a, 0.05f);
    EXPECT_EQ(Scene(), "Start");
    EXPECT_FALSE(s.menu->loginScreenGO->activeSelf());
    EXPECT_FALSE(Shown(s.menu));
    EXPECT_TRUE(ReachesMainMenu());
}

TEST_F(MenuScreenTest, OnlineFadesToMainMenuWithTheMenuStillShownButDeaf) {
    platform::Device::Scope scope(h.device());
    h.StepSeconds(0.2f);
    s.menu->ShowLoginUI();
    h.Tap("Online");
    // Unlike the other two ways, this one leaves the menu's root switched on and only stops its
    // input.
    EXPECT_FALSE(s.menu->isUpdateInput);
    EXPECT_FALSE(s.menu->loginScreenGO->activeSelf());
    EXPECT_TRUE(Shown(s.menu));
    EXPECT_TRUE(ReachesMainMenu());
    EXPECT_FALSE(h->prefs->HasKey(s.local->Key(LocalDataManager::APP_VERSION)));
}

TEST_F(MenuScreenTest, TheLoginPanelShowsTheSignedOutOrSignedInState) {
    platform::Device::Scope scope(h.device());
    // No account manager exists yet, and the panel treats that like a player who is signed out.
    s.menu->ShowLoginUI();
    EXPECT_TRUE(s.menu->loginScreenGO->activeSelf());
    EXPECT_TRUE(s.menu->offlineObj->activeSelf());
    EXPECT_FALSE(s.menu->onlineObj->activeSelf());
    EXPECT_TRUE(h.LogContains("no player logged in "));

    // Added while the scene is running, after the panel was first shown. The panel must look for
    // the account again on each ShowLoginUI instead of keeping its first answer.
    auto* account = h->CreateObject("Account")->AddComponent<screen_test::FakeAccount>();
    account->loggedIn = true;
    s.menu->ShowLoginUI();
    EXPECT_FALSE(s.menu->offlineObj->activeSelf());
    EXPECT_TRUE(s.menu->onlineObj->activeSelf());
    EXPECT_EQ(s.menu->vessaPlayerName->text, "Kestrel");
}

TEST_F(MenuScreenTest, CreditsAndAchievementsOpenAndReturnToTheMenu) {
    platform::Device::Scope scope(h.device());
    h.Tap("Credits");
    EXPECT_TRUE(Shown(s.credits));
    EXPECT_FALSE(Shown(s.menu));
    // Input was still off when "Credits" was tapped, and such a tap can log the same words, so the
    // log is emptied before "Back" is judged.
    h.log().Clear();
    h.Tap("Back");
    EXPECT_FALSE(h.LogContains("is not in active screen")) << "the credits skip the base click";
    EXPECT_FALSE(Shown(s.credits));
    EXPECT_TRUE(Shown(s.menu));

    h.Tap("Achievements");
    EXPECT_TRUE(Shown(s.achievements));
    EXPECT_FALSE(Shown(s.menu));
    // Both side screens have a button of this name; the credits are closed by now, so this tap
    // must reach the one in the achievement list.
    h.Tap("Back");
    EXPECT_FALSE(Shown(s.achievements));
    EXPECT_TRUE(Shown(s.menu));
}

}  // namespace
