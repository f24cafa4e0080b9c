#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/ref.h"

namespace platform {
class Device;
class GameObject;
class Text;
}  // namespace platform

namespace platform::ads {

// How the house adverts behave; tests and the program set it.
struct HouseAdsConfig {
    // Loads find an advert; when false every load fails with "no fill".
    bool fill = true;
    // Every show fails (the advert was loaded but cannot be put on the screen).
    bool failShows = false;
    // Real seconds a load takes; 0 finishes it in the next frame.
    float loadSeconds = 0.5f;
    // Real seconds a full-screen advert shows before its close button appears.
    float countdownSeconds = 5;
    // The full-screen advert closes by itself when its countdown ends (nobody is there to press
    // the button: the headless program).
    bool closeByItself = false;
    // Game time stands still (time scale 0) while a full-screen advert covers the game, as the
    // game is paused behind an advert on a phone.
    bool pauseGame = true;
};

// What the house SDK keeps loaded.
enum class AdKind { Rewarded, Interstitial, Banner };

// The desktop build's advertising SDK: adverts for the studio's own games, drawn as UI panels of
// the device. A full-screen advert (interstitial or rewarded) covers the screen with a countdown
// and then a close button; the banner is a strip at the top (or bottom) of the screen. Its panels
// live on a canvas of their own that survives scene loads. Loads take config.loadSeconds; every
// event is delivered from the SDK's per-frame tick, on the main thread.
class HouseAdsSdk : public AdsSdk, public std::enable_shared_from_this<HouseAdsSdk> {
  public:
    static constexpr const char* ROOT_NAME = "HouseAds";
    static constexpr const char* PANEL_NAME = "HouseAdPanel";
    static constexpr const char* COUNTDOWN_NAME = "HouseAdCountdown";
    static constexpr const char* CLOSE_BUTTON_NAME = "HouseAdClose";
    static constexpr const char* BANNER_NAME = "HouseAdBanner";
    // Above every panel of the game, the fader included.
    static constexpr int SORTING_ORDER = 1000;

    explicit HouseAdsSdk(Device& device, HouseAdsConfig config = {});
    ~HouseAdsSdk() override;
    HouseAdsSdk(const HouseAdsSdk&) = delete;
    HouseAdsSdk& operator=(const HouseAdsSdk&) = delete;

    HouseAdsConfig config;

    void ValidateIntegration() override;
    // Starts with a key of 9 lower-case hexadecimal digits; another key is refused (logged).
    void Init(const std::string& appKey) override;
    void OnApplicationPause(bool paused) override;
    void LoadRewardedVideo() override { Load(AdKind::Rewarded); }
    bool IsRewardedVideoAvailable() const override { return Ready(AdKind::Rewarded); }
    void ShowRewardedVideo() override { ShowFullScreen(AdKind::Rewarded); }
    void LoadInterstitial() override { Load(AdKind::Interstitial); }
    bool IsInterstitialReady() const override { return Ready(AdKind::Interstitial); }
    void ShowInterstitial() override { ShowFullScreen(AdKind::Interstitial); }
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    // Advances the SDK by real seconds: finishes due loads, delivers the waiting events and runs
    // the countdown. The SDK's own object calls it every frame.
    void Tick(float realSeconds);
    // Closes the full-screen advert, as its close button does once it shows.
    void Close();

    bool started() const { return started_; }
    bool paused() const { return paused_; }
    // A full-screen advert is on the screen.
    bool IsShowingFullScreen() const;
    // The banner is loaded and on the screen.
    bool IsBannerShown() const;
    // Loads asked for so far, of one kind.
    int LoadRequests(AdKind kind) const { return slots_[Index(kind)].requests; }
    // Full-screen adverts put on the screen so far.
    int shows() const { return shows_; }

  private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        double dueAt = 0;
        int requests = 0;
    };
    static int Index(AdKind kind) { return static_cast<int>(kind); }
    bool Ready(AdKind kind) const { return started_ && slots_[Index(kind)].ready; }
    void Load(AdKind kind);
    void FinishLoad(AdKind kind);
    void ShowFullScreen(AdKind kind);
    // Events wait for the next tick, which the SDK's object runs.
    void Queue(std::function<void()> event) {
        Root();
        events_.push_back(std::move(event));
    }
    // The canvas the panels live on, made when first needed.
    GameObject& Root();
    void BuildPanel();
    void BuildBanner();
    void UpdateBannerVisibility();

    Device& device_;
    bool started_ = false;
    bool paused_ = false;
    double now_ = 0;
    Slot slots_[3];
    std::vector<std::function<void()>> events_;
    BannerPosition bannerPosition_ = BannerPosition::Top;
    bool bannerDisplayed_ = false;
    int shows_ = 0;

    // The full-screen advert on the screen.
    bool showing_ = false;
    AdKind showingKind_ = AdKind::Interstitial;
    float countdown_ = 0;
    float savedTimeScale_ = 1;
    bool pausedTime_ = false;

    Ref<GameObject> root_;
    Ref<GameObject> panel_;
    Ref<GameObject> closeButton_;
    Ref<Text> countdownText_;
    Ref<Text> headline_;
    Ref<Text> body_;
    Ref<Text> label_;
    Ref<GameObject> banner_;
};

}  // namespace platform::ads
