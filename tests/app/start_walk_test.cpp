// The start scene as a person meets it: the preloader, the start menu, and the ways on into the
// board game's menu, where the menu robot takes over and a match is played to its end.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/menu_robot.h"
#include "app/robot.h"
#include "app/start_robot.h"
#include "core/global_class.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "platform/ads/house_ads.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_registry.h"
#include "scenes/start_scene.h"
#include "services/ads_manager.h"
#include "support/harness.h"
#include "template/achievement_manager.h"
#include "template/achievement_object.h"
#include "template/achievement_screen.h"
#include "template/local_data_manager.h"
#include "template/menu_screen.h"

namespace {

// Each test gets its own harness device with the scenes, house adverts and a match record
// installed. Opening the start scene is left to the test, so it can prepare stored settings first.
class StartWalkTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::Device::Scope scope(h.device());
        // Open loads scene 0 by its index, so the scenes have to be registered by then.
        RegisterScenes(h.device());
        // Nobody is there to close a full-screen advert: it closes when its countdown ends.
        platform::ads::HouseAdsConfig adverts;
        adverts.closeByItself = true;
        platform::ads::InstallSdk(
            std::make_shared<platform::ads::HouseAdsSdk>(h.device(), adverts));
        // The fixture keeps its own reference beside the shared one, so a test can ask the record
        // how the match ended.
        record = std::make_shared<MatchRecord>(nullptr, 5);
        MatchRecord::current = record;
    }
    void Open() {
        platform::Device::Scope scope(h.device());
        h->LoadSceneNow(0);
    }
    std::string Scene() { return h->scenes.GetActiveScene().name; }
    // Taps the middle of a showing element, as a person would, and runs a frame.
    bool TapOnScreen(const std::string& name) {
        // A missing object gives false, which the callers assert on. An object that is found must
        // have a RectTransform, since its rectangle supplies the tap point: x 100 and width 200
        // tap at x 200.
        platform::GameObject* o = h->Find(name);
        if (!o) return false;
        const platform::Rect r = o->GetComponent<platform::RectTransform>()->ScreenRect();
        h.TapAt({r.x + r.width / 2, r.y + r.height / 2});
        return true;
    }

    test::Harness h;
    std::shared_ptr<MatchRecord> record;
};

// Three robots are ticked side by side on every frame, and the test only watches the scene, the
// game manager and the record to see how far they have come.
TEST_F(StartWalkTest, TheRobotsWalkFromThePreloaderIntoAMatchAndToItsEnd) {
    Open();
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(Scene(), start_scene::NAME);
    EXPECT_EQ(h->scenes.GetActiveScene().buildIndex, 0);
    StartRobot start(h.device());
    MenuRobot menu(h.device(), {MainMenuUI::Mode::Political, 2, 4, 0});
    Robot match(h.device(), false);
    // The condition is checked before each frame and once more after the loop, so one met by the
    // very last frame still counts. It may be evaluated twice in the same state and so must not
    // change anything.
    auto run = [&](const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            start.Tick();
            menu.Tick();
            match.Tick();
            h.Step();
        }
        return done();
    };

    ASSERT_TRUE(run([&] { return Scene() == main_menu_scene::NAME; }, 600));
    EXPECT_TRUE(start.sawPreloader());
    // A single tap has to be enough to leave the start scene; the log check below confirms that it
    // wasn't made too early.
    EXPECT_EQ(start.taps(), 1);
    EXPECT_FALSE(h.LogContains("is not in active screen")) << "the robot waits for the menu";
    EXPECT_EQ(GlobalClass::playerProfile.Get(), Profile::Local);
    // The objects that live for the whole run came along.
    for (const char* kept : {"LocalDataManager", "AchievementManager", "Korvo_Root", "AdsManager",
                             "Analytics", "AppRating"}) {
        EXPECT_NE(h->Find(kept), nullptr) << kept;
    }
    // Finding the object by name would not reveal a second copy, so the components are counted
    // too.
    EXPECT_EQ(h->FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(h->Find("MainDirector"), nullptr);

    ASSERT_TRUE(run([&] { return GameManager::instance.Get().Get() != nullptr; }, 1200));
    // The manager is fetched again on each check instead of being held across frames, and may be
    // null. Both the game and its record must have finished before the finishing order is read.
    ASSERT_TRUE(run(
        [&] {
            GameManager* gm = GameManager::instance.Get().Get();
            return gm && gm->gameOver && record->ended();
        },
        400000));
    EXPECT_EQ(record->order().size(), 4u);
}

// Steps are counted singly here: after the first the preloader still hides the menu, after the
// second they have changed places, and input stays off for a further tenth of a second.
TEST_F(StartWalkTest, ThePreloaderGoesAFrameAfterTheStartAndTheMenuTakesInputATenthLater) {
    Open();
    platform::Device::Scope scope(h.device());
    ASSERT_NE(h->Find("Preloader"), nullptr);
    h.Step();
    EXPECT_NE(h->Find("Preloader"), nullptr);
    EXPECT_EQ(h->Find("Single Player"), nullptr);
    h.Step();
    EXPECT_EQ(h->Find("Preloader"), nullptr);
    ASSERT_NE(h->Find("Single Player"), nullptr);
    EXPECT_FALSE(h->Find("LoginPanel"));
    EXPECT_FALSE(MenuScreen::Instance()->isUpdateInput);
    // Slightly more than a tenth, so the delay has certainly run out.
    h.StepSeconds(0.11f);
    EXPECT_TRUE(MenuScreen::Instance()->isUpdateInput);
}

TEST_F(StartWalkTest, LocalThroughTheLoginPanelLoadsTheProfileAndKeepsTheSoundSwitches) {
    platform::Device::Scope scope(h.device());
    // The switches are stored as off before the scene opens, so both its start and the later
    // profile load get the chance to overwrite them.
    h->prefs->SetInt("Sound", 0);
    h->prefs->SetInt("Music", 0);
    Open();
    h.StepSeconds(1.2f);  // the menu is up and the fade-in is over
    ASSERT_TRUE(TapOnScreen("PortalLogin"));
    ASSERT_NE(h->Find("LoginPanel"), nullptr) << "without a portal the login panel shows";
    EXPECT_NE(h->Find("SignedOut"), nullptr);
    ASSERT_TRUE(TapOnScreen("Local"));
    const LocalDataManager* local = LocalDataManager::Instance();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->appIdentifier, h->application.identifier);
    EXPECT_TRUE(h->prefs->HasKey(local->Key(LocalDataManager::APP_VERSION)));
    EXPECT_EQ(GlobalClass::unlockedLevels.Get(), 9);
    // The fallback of 1 differs from the stored 0, so a key lost during the profile load fails the
    // check as surely as one set back to on.
    EXPECT_EQ(h->prefs->GetInt("Sound", 1), 0);
    EXPECT_EQ(h->prefs->GetInt("Music", 1), 0);
    EXPECT_TRUE(h.StepUntil([&] { return Scene() == main_menu_scene::NAME; }, 120));
}

TEST_F(StartWalkTest, TheAchievementListShowsTheEightAchievementsAndReturns) {
    Open();
    platform::Device::Scope scope(h.device());
    ASSERT_EQ(AchievementManager::instance()->_achievementObj.size(), 8u);
    // Each achievement's index must equal its position in the list.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(AchievementManager::instance()->_achievementObj[i].index, i);
    }
    h.StepSeconds(1.2f);
    // One flag is set before the list is opened, so the status line has a known count to show:
    // one, worded in the singular.
    GlobalClass::achievementsArray.Get()[4] = true;
    ASSERT_TRUE(TapOnScreen("Achievements"));
    AchievementScreen* list = AchievementScreen::instance();
    ASSERT_EQ(list->achArray.size(), 8u);
    EXPECT_EQ(list->achArray[0]->achTitle->text, "Welcome Home");
    EXPECT_EQ(list->statusText->text, "Congratulations! You have unlocked 1 achievement.");
    // The list gets the same 1.2 seconds as the menu did before it is tapped.
    h.StepSeconds(1.2f);
    ASSERT_TRUE(TapOnScreen("Back"));
    // Coming back means both that the menu's button is found again and that the list's scroll area
    // is gone.
    EXPECT_NE(h->Find("Single Player"), nullptr);
    EXPECT_EQ(h->Find("AchievementScroll"), nullptr);
}

}  // namespace
