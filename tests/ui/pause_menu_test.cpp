// The match's pause panel and the credits scene.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/desktop_shortcuts.h"
#include "core/ground.h"
#include "match/match_fixture.h"
#include "platform/draw/color_grading.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/credits_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"
#include "ui/dynamic_camera.h"
#include "ui/pause_menu_ui.h"

namespace {

TEST(CreditsTest, AnyPressOfThePrimaryInputFadesBackToTheMenu) {
    struct Case {
        const char* name;
        std::function<void(platform::Device&)> press;
    };
    const Case cases[] = {
        {"tap",
         [](platform::Device& d) {
             d.input.PushTap({360, 900});
         }},
        {"space", [](platform::Device& d) { d.input.PushKey(platform::Key::Space); }},
        {"enter", [](platform::Device& d) { d.input.PushKey(platform::Key::Enter); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way of pressing gets a fresh harness, so a fade begun in one case cannot carry over
        // into the next.
        test::Harness h;
        platform::Device::Scope scope(h.device());
        RegisterScenes(h.device());
        h->LoadSceneNow(credits_scene::NAME);
        // Two seconds without input leave the credits in place, so the later change of scene comes
        // from the press.
        h.StepSeconds(2);
        ASSERT_EQ(h->scenes.GetActiveScene().name, credits_scene::NAME);
        c.press(h.device());
        h.Step();
        h.StepSeconds(0.5f);
        c.press(h.device());  // a second press while fading changes nothing
        h.Step();
        EXPECT_EQ(h->scenes.GetActiveScene().name, credits_scene::NAME) << "the fade comes first";
        ASSERT_TRUE(h.StepUntil(
            [&] { return h->scenes.GetActiveScene().name == main_menu_scene::NAME; }, 60));
    }
}

// A match against the computer with its pause panel, and the camera's follow and colour effects
// (added to the camera when the scene does not bring them).
class PauseMenuTest : public testing::Test {
  protected:
    // The scope here ends with the constructor, which is why each test opens its own.
    PauseMenuTest() : m(MatchSetup{}) {
        platform::Device::Scope scope(m.h.device());
        pause = m.h->FindObjectOfType<PauseMenuUI>();
        platform::GameObject* camera = m.h->FindWithTag("MainCamera");
        if (!pause->cam) {
            pause->cam = camera->AddComponent<DynamicCamera>();
            for (RollDiceButton* b : m.gm().Rolldice) pause->cam->buttons.push_back(b);
            pause->cam->minX = pause->cam->minZ = -30;
            pause->cam->maxX = pause->cam->maxZ = 30;
        }
        if (!pause->cc) pause->cc = camera->AddComponent<platform::draw::ColorGrading>();
        // Set even when the scene brings its own camera, so the tests know the offset whichever
        // way the camera came about.
        pause->cam->offset = {0, 30, -22};
        m.h.Step();
    }

    // The search covers inactive objects to tell a hidden object, which gives false, from a
    // missing one, which also fails the test.
    bool Shown(const std::string& name) {
        platform::GameObject* o = m.h->FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
    // A failed ASSERT here returns from this helper only; the calling test records the failure and
    // runs on.
    void Tap(const std::string& name) { ASSERT_TRUE(m.h.Tap(name)) << "no active " << name; }

    MatchHarness m;
    PauseMenuUI* pause = nullptr;
};

TEST_F(PauseMenuTest, FourQuarterTurnsBringTheBoardBackToItsFirstOrientation) {
    platform::Device::Scope scope(m.h.device());
    EXPECT_FALSE(Shown("PausePanel"));
    Tap("PauseButton");
    ASSERT_TRUE(Shown("PausePanel"));
    Ground& ground = *pause->ground;
    // The panel is open and game time stands still, yet the board has to finish turning: its turn
    // must not depend on scaled time.
    m.h.StepSeconds(3);  // the board settles on its seat's turn
    // ground.rotation is the orientation the board is heading for, while its transform shows where
    // it is now. The target jumps by 90 degrees on the tap; the transform gets 3 s to come within
    // 0.1 degrees of it.
    const platform::Quaternion first = ground.rotation;
    platform::Quaternion before = first;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        Tap("RotateBoardButton");
        EXPECT_NEAR(platform::Quaternion::Angle(before, ground.rotation), 90, 0.05f);
        before = ground.rotation;
        m.h.StepSeconds(3);
        EXPECT_LT(platform::Quaternion::Angle(ground.transform().rotation(), ground.rotation), 0.1f)
            << "the board turns to its new target";
    }
    EXPECT_LT(platform::Quaternion::Angle(first, ground.rotation), 0.05f);
    Tap("ResumeButton");
    EXPECT_FALSE(Shown("PausePanel"));
    HandleDesktopShortcut(m.h.device(), platform::Key::Escape);
    m.h.Step();
    EXPECT_TRUE(Shown("PausePanel")) << "the pause key opens the panel";
    HandleDesktopShortcut(m.h.device(), platform::Key::Escape);
    m.h.Step();
    EXPECT_FALSE(Shown("PausePanel")) << "and closes it";
}

// Offline the panel stops game time until it closes; online, where one member cannot stop the
// room's match, it says so and time goes on.
TEST_F(PauseMenuTest, OfflineThePanelHoldsGameTimeOnlineItSaysTheMatchGoesOn) {
    platform::Device::Scope scope(m.h.device());
    // The mode is switched under one running match, so the panel has to go by the mode in force
    // when it opens.
    for (const GameMode mode : {GameMode::vsai, GameMode::local, GameMode::online}) {
        SCOPED_TRACE(static_cast<int>(mode));
        GameManager::gameMode = mode;
        const bool online = mode == GameMode::online;
        Tap("PauseButton");
        ASSERT_TRUE(Shown("PausePanel"));
        EXPECT_EQ(m.h->time.timeScale, online ? 1 : 0);
        ASSERT_TRUE(Shown("PauseNotice"));
        EXPECT_EQ(pause->notice->text,
                  online ? PauseMenuUI::ONLINE_NOTICE : PauseMenuUI::OFFLINE_NOTICE);
        Tap("ResumeButton");
        EXPECT_EQ(m.h->time.timeScale, 1);
    }
    // gameMode is static and outlives this fixture, so it is put back to keep online mode from
    // reaching later tests.
    GameManager::gameMode = GameMode::vsai;
}

TEST_F(PauseMenuTest, FollowCameraOffStandsExactlyAtTheOffsetAndOnGlidesFromThere) {
    platform::Device::Scope scope(m.h.device());
    DynamicCamera& cam = *pause->cam;
    platform::Transform& camera = cam.transform();
    Tap("PauseButton");
    m.h.StepSeconds(1);
    // Without a target the camera would have nothing to glide to, and the dereference further down
    // needs one.
    ASSERT_TRUE(cam.Target().has_value());
    Tap("FollowCameraToggle");
    EXPECT_FALSE(cam.isDynamic);
    // Compared without a tolerance: switching off places the camera at the offset instead of
    // gliding it there.
    EXPECT_EQ(camera.position(), cam.offset);
    m.h.StepSeconds(1);
    EXPECT_EQ(camera.position(), cam.offset) << "it stays there";

    Tap("FollowCameraToggle");
    EXPECT_TRUE(cam.isDynamic);
    const platform::Vector3 target = *cam.Target();
    // Both distances are measured to the same target, taken after the tap. With smoothness 20 and
    // a frame of 1/60 s, a frame covers a third of the way, so about 0.67 of away is left after
    // one frame and 0.44 after two: less than the whole, yet well above the 5% that would mean a
    // jump.
    const float away = platform::Vector3::Distance(cam.offset, target);
    const float now = platform::Vector3::Distance(camera.position(), target);
    EXPECT_LT(now, away) << "it glides towards the action";
    EXPECT_GT(now, 0.05f * away) << "from where it stood, not in one jump";

    Tap("ColourEffectsToggle");
    EXPECT_FALSE(pause->cc->enabled);
    Tap("ColourEffectsToggle");
    EXPECT_TRUE(pause->cc->enabled);
}

// Both buttons sit in the pause panel, so each case loads the match anew and opens the panel
// first. The test works by object names and leaves the pause pointer alone, since that was found
// in the scene loaded before.
TEST_F(PauseMenuTest, RetryPlaysThisMatchSceneAgainAndMenuLeavesForTheMenu) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case& c :
         {Case{"RetryButton", match_scene::POLITICAL}, Case{"MenuButton", main_menu_scene::NAME}}) {
        SCOPED_TRACE(c.button);
        platform::Device::Scope scope(m.h.device());
        m.h->LoadSceneNow(match_scene::POLITICAL);
        m.h.Step();
        // Retry loads a scene of the same name, so the name alone cannot show that anything
        // happened. The reference reads null once the old manager is gone, which marks the change
        // for both buttons; only then is the scene's name compared.
        const platform::Ref<GameManager> before = GameManager::instance.Get();
        Tap("PauseButton");
        Tap(c.button);
        ASSERT_TRUE(m.h.StepUntil([&] { return !before.Get(); }, 90));
        EXPECT_EQ(m.h->scenes.GetActiveScene().name, c.scene);
    }
}

}  // namespace
