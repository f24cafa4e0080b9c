// The notice of an unlocked achievement: how long it stays, how it comes and goes, that it lets
// taps through and that it outlives scene loads.
#include "template/achievement_notice.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/harness.h"

namespace {

// Each test gets a new harness and a notice made on its device. The card is looked up by name at
// each call, so its rectangle and state are those of the current frame.
class AchievementNoticeTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::Device::Scope scope(h.device());
        notice = AchievementNotice::Create(h.device());
    }
    platform::Rect CardRect() {
        // The card is inactive while no notice shows, so the lookup has to include inactive
        // objects.
        return h->FindIncludingInactive(AchievementNotice::CARD_NAME)
            ->GetComponent<platform::RectTransform>()
            ->ScreenRect();
    }
    bool CardShown() {
        return h->FindIncludingInactive(AchievementNotice::CARD_NAME)->activeInHierarchy();
    }
    // The notice's constants are in canvas units; this factor turns them into the screen pixels
    // that CardRect gives.
    float Scale() { return notice->gameObject().GetComponent<platform::Canvas>()->scaleFactor(); }
    // Frames of the notice's whole time on the screen.
    static int Frames(float seconds) { return static_cast<int>(seconds / test::Harness::STEP); }

    test::Harness h;
    AchievementNotice* notice = nullptr;
};

TEST_F(AchievementNoticeTest, ANoticeSlidesInStaysAndGoesAndTheNextFollows) {
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(AchievementNotice::Create(h.device()), notice) << "one notice per device";
    EXPECT_FALSE(CardShown());
    // Both are announced before the first step, so one is taken up and the other has to wait its
    // turn.
    AchievementNotice::Announce("Sent Packing");
    AchievementNotice::Announce("Yard Keeper");
    h.Step();
    ASSERT_TRUE(CardShown());
    EXPECT_EQ(notice->shownTitle(), "Sent Packing");
    EXPECT_EQ(h->Find(AchievementNotice::TITLE_NAME)->GetComponent<platform::Text>()->text,
              "Sent Packing");
    EXPECT_LE(CardRect().y + CardRect().height, 0.5f) << "it starts above the screen";
    EXPECT_EQ(notice->waiting(), 1u);

    // After a second the slide in is over and the card rests at its place.
    h.Step(Frames(1));
    EXPECT_NEAR(CardRect().y, AchievementNotice::REST_TOP * Scale(), 0.5f);
    const float resting = CardRect().y;
    // With the second already spent, this comes to SHOWN_SECONDS less half a slide: the card is
    // about halfway out, still active but above its resting place.
    h.Step(Frames(AchievementNotice::SHOWN_SECONDS - 1 - AchievementNotice::SLIDE_SECONDS / 2));
    EXPECT_TRUE(CardShown());
    EXPECT_LT(CardRect().y, resting) << "on its way out";

    // A whole slide more passes the end by about half a slide, time enough for the second notice
    // to be taken up.
    h.Step(Frames(AchievementNotice::SLIDE_SECONDS));
    EXPECT_EQ(notice->shownTitle(), "Yard Keeper") << "the next one follows";
    EXPECT_EQ(notice->waiting(), 0u);
    // Frames rounds down, so two more steps make sure that the whole time has passed.
    h.Step(Frames(AchievementNotice::SHOWN_SECONDS) + 2);
    EXPECT_FALSE(CardShown());
    EXPECT_FALSE(notice->showing());
}

TEST_F(AchievementNoticeTest, TapsGoThroughToWhatLiesUnderIt) {
    int taps = 0;
    h.BuildScene("Under", [&](platform::Device& d) {
        platform::GameObject* canvas = d.CreateObject("UnderCanvas");
        platform::RectTransform::Of(*canvas);
        canvas->AddComponent<platform::Canvas>();
        platform::GameObject* b = d.CreateObject("UnderButton", &canvas->transform);
        // The button fills its canvas, so a tap at any point of the card also lies over the
        // button.
        platform::RectTransform::Of(*b).StretchToParent();
        b->AddComponent<platform::Image>();
        b->AddComponent<platform::Button>()->onClick.AddListener([&taps] { ++taps; });
    });
    platform::Device::Scope scope(h.device());
    AchievementNotice::Announce("Welcome Home");
    // The tap waits until the card has slid in, as its middle is above the screen at first.
    h.Step(Frames(1));
    ASSERT_TRUE(CardShown());
    const platform::Rect r = CardRect();
    h.TapAt({r.x + r.width / 2, r.y + r.height / 2});
    EXPECT_EQ(taps, 1);
}

TEST_F(AchievementNoticeTest, ItLivesAcrossSceneLoadsAndRunsWhileTheGameIsPaused) {
    h.BuildScene("First", [](platform::Device& d) { d.CreateObject("FirstThing"); });
    h.BuildScene("Second", [](platform::Device& d) { d.CreateObject("SecondThing"); });
    platform::Device::Scope scope(h.device());
    h->LoadSceneNow("First");
    AchievementNotice::Announce("Game On");
    h.Step(Frames(1));
    h->LoadSceneNow("Second");
    // Game time stands still from here on. A notice counting scaled time would stay up and fail
    // the last check.
    h->time.timeScale = 0;
    h.Step();
    // The same pointer after the load shows that the notice was kept, not made again for the
    // second scene.
    EXPECT_EQ(AchievementNotice::Instance(), notice);
    EXPECT_TRUE(CardShown());
    // One second has already gone by, so this runs past the end of the notice's time.
    h.Step(Frames(AchievementNotice::SHOWN_SECONDS));
    EXPECT_FALSE(CardShown()) << "the notice goes on real time";
}

}  // namespace
