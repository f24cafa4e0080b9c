/*
 * Tests the advert manager against two SDKs. A scripted one records each request and stays silent
 * until a test fires its events, which pins down what the manager does for each event; the house
 * SDK then runs behind it in whole scenes on simulated time. In both, the SDK is installed before
 * the manager is created, because the manager starts it on creation. Whether a match has been
 * handed back shows in the controller's watchingAdRightNow flag.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "match/game_manager.h"
#include "match/match_fixture.h"
#include "platform/ads/house_ads.h"
#include "platform/device.h"
#include "platform/settings.h"
#include "support/harness.h"

namespace {

using platform::ads::AdError;
using platform::ads::AdKind;
using platform::ads::BannerPosition;
using platform::ads::BannerSize;
using platform::ads::HouseAdsConfig;
using platform::ads::HouseAdsSdk;

// An SDK that writes down what it is asked and fires its events only when the test says so.
class ScriptedSdk : public platform::ads::AdsSdk {
  public:
    // Requests in the order made. Some tests compare the whole list, so each recording method adds
    // exactly one entry and the availability queries add none.
    std::vector<std::string> calls;
    // Set by the tests. Asking for a load does not change it, so readiness is never a side effect
    // of a request.
    bool interstitialReady = false;
    bool rewardedReady = false;

    void ValidateIntegration() override { calls.push_back("validate"); }
    void Init(const std::string& appKey) override { calls.push_back("init " + appKey); }
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void LoadRewardedVideo() override { calls.push_back("load rewarded"); }
    bool IsRewardedVideoAvailable() const override { return rewardedReady; }
    void ShowRewardedVideo() override { calls.push_back("show rewarded"); }
    void LoadInterstitial() override { calls.push_back("load interstitial"); }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override { calls.push_back("show interstitial"); }
    // The size is left out of the record; only the position tells two banner requests apart.
    void LoadBanner(BannerSize, BannerPosition position) override {
        calls.push_back(position == BannerPosition::Top ? "load banner top" : "load banner bottom");
    }
    void DisplayBanner() override { calls.push_back("display banner"); }
    void HideBanner() override { calls.push_back("hide banner"); }
    void DestroyBanner() override { calls.push_back("destroy banner"); }

    int Count(const std::string& call) const {
        // Entries must match in full: "load banner" would not count "load banner top".
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

AdsManager* MakeManager(platform::Device& d, const std::string& name = "AdsManager") {
    return d.CreateObject(name)->AddComponent<AdsManager>();
}

// A bare match controller: the object the hand-back reaches.
GameManager* MakeController(platform::Device& d) {
    // The mode is static, not part of the object, so it is set before the controller comes into
    // being.
    GameManager::gameMode = GameMode::vsai;
    return d.CreateObject("GameManager")->AddComponent<GameManager>();
}

class AdsManagerTest : public ::testing::Test {
  protected:
    AdsManagerTest() {
        platform::Device::Scope scope(h.device());
        // The members already exist when this body runs, so each test begins with the scripted SDK
        // in place and no manager yet.
        platform::ads::InstallSdk(sdk);
    }
    test::Harness h;
    std::shared_ptr<ScriptedSdk> sdk = std::make_shared<ScriptedSdk>();
};

TEST_F(AdsManagerTest, StartsTheSdkOnceWithTheKeyOfTheSettingsAndLoadsEverythingWhenItIsUp) {
    platform::Device::Scope scope(h.device());
    // The key has to be in the settings before the manager is created, since the manager picks it
    // up then.
    platform::CurrentSettings().advertisingAppKey = "00aa11bb2";
    AdsManager* m = MakeManager(h.device());
    EXPECT_EQ(AdsManager::instance.Get(), m);
    EXPECT_EQ(m->appKey(), "00aa11bb2");
    // No frame has been stepped yet, so these two requests come from adding the component itself.
    // No advert is requested until the SDK reports that it is up.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"validate", "init 00aa11bb2"}));

    sdk->onInitCompleted.Invoke();
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"validate", "init 00aa11bb2", "load rewarded",
                                                    "load interstitial", "load banner top"}));
    // Every failure and every close asks for the next advert at once.
    sdk->calls.clear();
    sdk->onRewardedVideoLoadFailed.Invoke(AdError{});
    sdk->onRewardedVideoShowFailed.Invoke(AdError{});
    sdk->onRewardedVideoClosed.Invoke();
    sdk->onInterstitialLoadFailed.Invoke(AdError{});
    // Three rewarded events give three rewarded loads and the interstitial failure gives one, in
    // the order fired.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"load rewarded", "load rewarded",
                                                    "load rewarded", "load interstitial"}));

    h->SendApplicationPause(true);
    h->SendApplicationPause(false);
    EXPECT_EQ(sdk->Count("pause"), 1);
    EXPECT_EQ(sdk->Count("resume"), 1);

    // Disabled, it hears nothing.
    m->SetEnabled(false);
    // Cleared after disabling, so anything recorded from here on would come from an event the
    // manager still hears.
    sdk->calls.clear();
    sdk->onInterstitialLoadFailed.Invoke(AdError{});
    EXPECT_TRUE(sdk->calls.empty());
}

TEST_F(AdsManagerTest, WithNoInterstitialReadyTheMatchGoesOnInTheSameCall) {
    platform::Device::Scope scope(h.device());
    AdsManager* m = MakeManager(h.device());
    GameManager* gm = MakeController(h.device());
    // Set by hand to stand for a match that has stopped for an advert.
    gm->watchingAdRightNow = true;
    m->ShowInterstitialAd();
    // Checked without stepping a frame: the match must not be held up when there is nothing to
    // show.
    EXPECT_FALSE(gm->watchingAdRightNow);
    EXPECT_EQ(sdk->Count("load interstitial"), 1);
    EXPECT_EQ(sdk->Count("show interstitial"), 0);

    // With one ready it shows, and the match waits for the close.
    sdk->interstitialReady = true;
    gm->watchingAdRightNow = true;
    m->ShowInterstitialAd();
    EXPECT_EQ(sdk->Count("show interstitial"), 1);
    EXPECT_TRUE(gm->watchingAdRightNow);
    sdk->onInterstitialClosed.Invoke();
    EXPECT_FALSE(gm->watchingAdRightNow);
    // One load came from the miss above and one from this close, which prepares the next advert.
    EXPECT_EQ(sdk->Count("load interstitial"), 2);

    // Rewarded adverts: shown when ready, else asked for.
    m->ShowRewardedAd();
    sdk->rewardedReady = true;
    m->ShowRewardedAd();
    // The first call found nothing ready and asked for a load; the second found an advert and
    // showed it without asking again.
    EXPECT_EQ(sdk->Count("load rewarded"), 1);
    EXPECT_EQ(sdk->Count("show rewarded"), 1);
}

TEST_F(AdsManagerTest, MissingBannerIsAskedForAgainAtOnceAndAtEveryCheck) {
    platform::Device::Scope scope(h.device());
    AdsManager* m = MakeManager(h.device());
    h.Step();  // Start: the checks begin
    sdk->onBannerLoadFailed.Invoke(AdError{});
    EXPECT_EQ(sdk->Count("load banner top"), 1) << "at once";
    // The retry after the failure does not bring the periodic check forward. At 14.9 s nothing new
    // is asked, at 15.1 s the first check has run, and at 30.1 s the second.
    h.StepSeconds(14.9f);
    EXPECT_EQ(sdk->Count("load banner top"), 1);
    h.StepSeconds(0.2f);
    EXPECT_EQ(sdk->Count("load banner top"), 2) << "the 15 s check";
    h.StepSeconds(15);
    EXPECT_EQ(sdk->Count("load banner top"), 3);

    sdk->onBannerLoaded.Invoke();
    EXPECT_TRUE(m->isBannerLoaded());
    // Long enough for two more checks, both of which must find the banner loaded and do nothing.
    h.StepSeconds(30);
    EXPECT_EQ(sdk->Count("load banner top"), 3) << "a loaded banner is left alone";
    sdk->onBannerLoadFailed.Invoke(AdError{});
    EXPECT_FALSE(m->isBannerLoaded());
    EXPECT_EQ(sdk->Count("load banner top"), 4);
}

// The house SDK behind the manager, in scenes that each bring a manager of their own.
TEST(AdsManagerSceneTest, SecondManagerOfAReloadedSceneGoesAndTheFirstKeepsItsAdverts) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    HouseAdsConfig c;
    // No load time and a guaranteed fill make adverts ready within a few frames.
    c.loadSeconds = 0;
    c.fill = true;
    auto house = std::make_shared<HouseAdsSdk>(h.device(), c);
    platform::ads::InstallSdk(house);
    // The scene builds a manager each time it loads, so the second load brings a rival to the one
    // that survived the first.
    h->scenes.Register("Menu", [](platform::Device& d) { MakeManager(d); });
    h->LoadSceneNow("Menu");
    AdsManager* first = AdsManager::instance.Get().Get();
    h.Step(3);
    ASSERT_TRUE(house->IsInterstitialReady());
    ASSERT_TRUE(first->isBannerLoaded());

    h->LoadSceneNow("Menu");
    h.Step();
    EXPECT_EQ(AdsManager::instance.Get(), first);
    EXPECT_EQ(h->FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(house->LoadRequests(AdKind::Interstitial), 1) << "no second start, no second load";
    EXPECT_TRUE(house->IsInterstitialReady());

    // The first still hears the SDK, and alone: one failure, one new request.
    house->config.fill = false;
    // The test asks for a banner directly, behind the manager's back, to provoke one failure.
    house->LoadBanner(BannerSize::Standard, BannerPosition::Top);
    // A single frame delivers that failure. Further frames could let the retry fail as well and
    // raise the count below.
    h.Step();
    EXPECT_FALSE(first->isBannerLoaded());
    // One request at the start, one from the test and one retry by the manager. A second manager
    // still listening would add a fourth.
    EXPECT_EQ(house->LoadRequests(AdKind::Banner), 3);
}

// A whole offline match with the house adverts: the interstitial after 60 s of match time.
TEST(AdsManagerSceneTest, OfflineMatchPausesForTheInterstitialAndGoesOnWhenItCloses) {
    MatchHarness match({});
    test::Harness& h = match.h;
    platform::Device::Scope scope(h.device());
    HouseAdsConfig c;
    c.loadSeconds = 0.1f;
    c.countdownSeconds = 5;
    auto house = std::make_shared<HouseAdsSdk>(h.device(), c);
    platform::ads::InstallSdk(house);
    MakeManager(h.device());
    h->LoadSceneNow(match_scene::POLITICAL);  // the match starts again, with the manager there
    // Taken after the scene load, so that it refers to the controller of the match now running.
    GameManager* gm = &match.gm();
    h.StepSeconds(0.5f);
    EXPECT_TRUE(house->IsBannerShown()) << "the match shows the banner";

    // The limit is 3660 steps, or 61 s at 60 steps a second, just past the 60 s at which the
    // advert is due.
    h.StepUntil([&] { return gm->watchingAdRightNow; }, 61 * 60);
    ASSERT_TRUE(gm->watchingAdRightNow);
    EXPECT_NEAR(h->time.time, 60, 0.1);
    EXPECT_TRUE(house->IsShowingFullScreen());

    // 3 s of the 5 s countdown have passed here, and 5.1 s after the next wait, so the close
    // button is tried once on each side of its end.
    h.StepSeconds(3);
    EXPECT_EQ(gm->adTimer, 0) << "the timer stands still while the advert is up";
    EXPECT_FALSE(h.Tap(HouseAdsSdk::CLOSE_BUTTON_NAME)) << "not before the countdown ends";
    h.StepSeconds(2.1f);
    ASSERT_TRUE(h.Tap(HouseAdsSdk::CLOSE_BUTTON_NAME));
    h.Step(2);
    EXPECT_FALSE(gm->watchingAdRightNow);
    h.StepSeconds(1);
    // The timer starts again from 0 after the close, so about a second of play brings it near 1.
    EXPECT_GT(gm->adTimer, 0.9f);

    // The next advert was asked for at the close; this time it fails to show.
    ASSERT_TRUE(house->IsInterstitialReady());
    // The advert is loaded and counts as ready, so the match stops for it and the failure comes
    // only at the show.
    house->config.failShows = true;
    h.StepUntil([&] { return gm->watchingAdRightNow; }, 61 * 60);
    ASSERT_TRUE(gm->watchingAdRightNow);
    h.Step(2);
    EXPECT_FALSE(gm->watchingAdRightNow) << "a failed show hands back";
    EXPECT_FALSE(house->IsShowingFullScreen());
    // Raised by hand as a detector: with no advert up, only a repeated hand-back could lower it
    // during the next frames.
    gm->watchingAdRightNow = true;  // a second hand-back would clear this
    h.Step(5);
    EXPECT_TRUE(gm->watchingAdRightNow) << "exactly once";
}

}  // namespace
