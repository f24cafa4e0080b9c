/*
 * Runs the house advert SDK on a test device and checks what it shows, what it reports and in
 * which order. The fixture attaches its listeners before starting the SDK and appends what they
 * hear to one list, failures with their error code after a colon. The tests then ask for a load,
 * step a frame so that it can finish, show the advert and compare the list and the objects on
 * screen. A load needs a started SDK, and a full-screen show needs a finished load.
 */
#include "platform/ads/house_ads.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/harness.h"

namespace {

using platform::ads::AdError;
using platform::ads::AdKind;
using platform::ads::HouseAdsConfig;
using platform::ads::HouseAdsSdk;

// A device with a started house SDK whose events are written down in the order they come.
class HouseAdsTest : public ::testing::Test {
  protected:
    // The listeners go on before Init, so the start event itself is caught, and the closing step
    // gives it a frame to arrive. With an accepted key, events holds "init" on return.
    void Start(HouseAdsConfig config = Quick()) {
        platform::Device::Scope scope(h.device());
        sdk = std::make_shared<HouseAdsSdk>(h.device(), config);
        Record();
        sdk->Init("1f6a8c3d0");
        h.Step();
    }
    // With loadSeconds at 0 a load still ends on the next step, not inside the call that asks for
    // it.
    static HouseAdsConfig Quick() {
        HouseAdsConfig c;
        c.loadSeconds = 0;
        c.countdownSeconds = 1;
        return c;
    }
    // Needs sdk to be set. A successful interstitial or rewarded load has no listener here and
    // leaves no entry in events, so the tests ask the SDK itself whether the advert is ready.
    void Record() {
        auto note = [this](std::string what) { return [this, what] { events.push_back(what); }; };
        auto noteError = [this](std::string what) {
            return [this, what](const AdError& e) {
                events.push_back(what + ":" + std::to_string(e.code));
            };
        };
        sdk->onInitCompleted.AddListener(note("init"));
        sdk->onInterstitialLoadFailed.AddListener(noteError("interstitial-load-failed"));
        sdk->onInterstitialShowFailed.AddListener(noteError("interstitial-show-failed"));
        sdk->onInterstitialClosed.AddListener(note("interstitial-closed"));
        sdk->onRewardedVideoLoadFailed.AddListener(noteError("rewarded-load-failed"));
        sdk->onRewardedVideoShowFailed.AddListener(noteError("rewarded-show-failed"));
        sdk->onRewardedVideoClosed.AddListener(note("rewarded-closed"));
        sdk->onBannerLoaded.AddListener(note("banner-loaded"));
        sdk->onBannerLoadFailed.AddListener(noteError("banner-load-failed"));
    }
    std::string Countdown() {
        platform::GameObject* o = h->Find(HouseAdsSdk::COUNTDOWN_NAME);
        return o ? o->GetComponent<platform::Text>()->text : "";
    }

    test::Harness h;
    std::shared_ptr<HouseAdsSdk> sdk;
    std::vector<std::string> events;
};

TEST_F(HouseAdsTest, InterstitialCoversTheGameCountsDownAndClosesWithItsButton) {
    Start();
    EXPECT_EQ(events, std::vector<std::string>{"init"});
    sdk->LoadInterstitial();
    EXPECT_FALSE(sdk->IsInterstitialReady()) << "a load takes at least a frame";
    h.Step();
    ASSERT_TRUE(sdk->IsInterstitialReady());

    sdk->ShowInterstitial();
    EXPECT_TRUE(sdk->IsShowingFullScreen());
    EXPECT_FALSE(sdk->IsInterstitialReady()) << "an advert is good for one show";
    EXPECT_EQ(h->time.timeScale, 0) << "the game stands still behind the advert";
    EXPECT_EQ(Countdown(), "Close in 1");
    EXPECT_FALSE(h.Tap(HouseAdsSdk::CLOSE_BUTTON_NAME)) << "no close button during the countdown";
    // The panel takes taps aimed at the screen, so nothing under it is reached.
    EXPECT_TRUE(h->uiInput()->IsOverUI({360, 900}));

    // The time scale is 0 here, so the countdown has to run on unscaled time; 1.1 seconds carries
    // it past its 1 second.
    h.StepSeconds(1.1f);
    ASSERT_TRUE(h.Tap(HouseAdsSdk::CLOSE_BUTTON_NAME));
    EXPECT_FALSE(sdk->IsShowingFullScreen());
    EXPECT_EQ(h->time.timeScale, 1);
    h.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"init", "interstitial-closed"}));
    EXPECT_EQ(h->Find(HouseAdsSdk::PANEL_NAME), nullptr);
}

TEST_F(HouseAdsTest, NoFillAndFailedShowsAreReportedAsTheirEvents) {
    HouseAdsConfig c = Quick();
    c.fill = false;
    Start(c);
    sdk->LoadInterstitial();
    sdk->LoadRewardedVideo();
    sdk->LoadBanner(platform::ads::BannerSize::Standard, platform::ads::BannerPosition::Top);
    h.Step();
    const std::string noFill = std::to_string(platform::ads::ERROR_NO_FILL);
    // Rewarded comes before interstitial although it was asked for second: the failures arrive in
    // the SDK's own order within the frame, and this comparison fixes that order.
    EXPECT_EQ(events, (std::vector<std::string>{"init", "rewarded-load-failed:" + noFill,
                                                "interstitial-load-failed:" + noFill,
                                                "banner-load-failed:" + noFill}));

    // Showing what is not ready fails; so does every show while shows are set to fail.
    events.clear();
    sdk->ShowInterstitial();
    // The settings are changed on the running SDK: the load now succeeds and the failure comes
    // from the show. That failed show still uses up the advert, so it is no longer available
    // afterwards.
    sdk->config.fill = true;
    sdk->config.failShows = true;
    sdk->LoadRewardedVideo();
    h.Step();
    ASSERT_TRUE(sdk->IsRewardedVideoAvailable());
    sdk->ShowRewardedVideo();
    h.Step();
    EXPECT_FALSE(sdk->IsShowingFullScreen());
    EXPECT_FALSE(sdk->IsRewardedVideoAvailable());
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "interstitial-show-failed:" + std::to_string(platform::ads::ERROR_NOT_READY),
                  "rewarded-show-failed:" + std::to_string(platform::ads::ERROR_SHOW_FAILED)}));
}

TEST_F(HouseAdsTest, BannerIsAStripAtTheTopThatShowsWhileDisplayed) {
    Start();
    sdk->DisplayBanner();  // asked for before it is there: shows once loaded
    sdk->LoadBanner(platform::ads::BannerSize::Standard, platform::ads::BannerPosition::Top);
    EXPECT_FALSE(sdk->IsBannerShown());
    h.Step();
    EXPECT_EQ(events.back(), "banner-loaded");
    ASSERT_TRUE(sdk->IsBannerShown());
    const platform::Rect r =
        platform::RectTransform::Of(*h->Find(HouseAdsSdk::BANNER_NAME)).ScreenRect();
    EXPECT_EQ(r.y, 0);
    EXPECT_NEAR(r.x + r.width / 2, h->application.screenWidth / 2.0f, 0.5f);

    sdk->HideBanner();
    EXPECT_FALSE(sdk->IsBannerShown());
    sdk->DisplayBanner();
    EXPECT_TRUE(sdk->IsBannerShown());
    sdk->DestroyBanner();
    h.Step();
    EXPECT_FALSE(sdk->IsBannerShown());
    // Searching inactive objects too tells a destroyed banner from one that is merely hidden.
    EXPECT_EQ(h->FindIncludingInactive(HouseAdsSdk::BANNER_NAME), nullptr);
}

TEST_F(HouseAdsTest, PanelsSurviveSceneLoadsAndCloseByThemselvesWhenNobodyWatches) {
    HouseAdsConfig c = Quick();
    c.closeByItself = true;
    Start(c);
    sdk->LoadInterstitial();
    h.Step();
    // The scene builds nothing, and the advert is loaded before the change and shown after it, so
    // its readiness has to outlast the old scene.
    h->scenes.Register("Other", [](platform::Device&) {});
    h->LoadSceneNow("Other");
    ASSERT_TRUE(sdk->IsInterstitialReady());
    sdk->ShowInterstitial();
    EXPECT_NE(h->Find(HouseAdsSdk::PANEL_NAME), nullptr);
    h.StepSeconds(1.1f);
    EXPECT_FALSE(sdk->IsShowingFullScreen());
    h.Step();
    EXPECT_EQ(events.back(), "interstitial-closed");
}

TEST_F(HouseAdsTest, NothingLoadsBeforeAStartWithAGoodKey) {
    // Start would pass its own accepted key, so the SDK is built by hand here, with the listeners
    // still attached before Init.
    platform::Device::Scope scope(h.device());
    sdk = std::make_shared<HouseAdsSdk>(h.device(), Quick());
    Record();
    sdk->Init("NOT-A-KEY");
    sdk->LoadInterstitial();
    h.Step();
    EXPECT_FALSE(sdk->started());
    // The exact list also shows that no "init" was raised for the refused key.
    EXPECT_EQ(events, std::vector<std::string>{"interstitial-load-failed:" +
                                               std::to_string(platform::ads::ERROR_NOT_STARTED)});
    EXPECT_TRUE(h.log().Contains(platform::LogLevel::Error, "application key"));
    EXPECT_FALSE(h.log().Contains("NOT-A-KEY"));
}

}  // namespace
