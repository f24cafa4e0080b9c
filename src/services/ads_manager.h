#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform::ads {
class AdsSdk;
}  // namespace platform::ads

class AdvertBreakMatch;

// The game's one contact with the advertising SDK: starts it once, keeps a banner, an
// interstitial and a rewarded advert loaded, and shows them for the menus and the match. When an
// interstitial closes, or none could be shown, it tells the match that this player is ready to go
// on (AdvertBreakMatch::AdvertBreakOver). The first manager survives scene loads; a later one
// destroys itself. An interstitial never opens over the pause panel or an end panel of the
// match: offline it waits until they close; in an online room's advert break the member skips
// it and reports back at once, since the room's break waits for every member.
class AdsManager : public platform::Behaviour {
  public:
    // The live manager, or none. Callers check it before every call.
    static inline platform::DeviceStatic<platform::Ref<AdsManager>> instance;
    // Seconds between two checks that a banner is loaded.
    static constexpr float BANNER_CHECK_SECONDS = 15;

    // Takes the application key from the device's settings.
    AdsManager();

    // The SDK's application key.
    const std::string& appKey() const { return _appKey; }
    // A banner has been loaded and not lost since.
    bool isBannerLoaded() const { return _isBannerLoaded; }

    // Displays the loaded banner.
    void ShowBannerAd();
    // Hides the banner.
    void HideBannerAd();
    // Drops the banner.
    void DestroyBannerAd();
    // Shows a ready interstitial (the hand-back follows its close or failure); with none ready,
    // asks for one and hands back at once.
    void ShowInterstitialAd();
    // Shows a ready rewarded advert, else asks for one. No reward is granted.
    void ShowRewardedAd();
    // A full-screen advert is on the screen: nothing the player does reaches the game beneath.
    bool IsShowingAdvert() const { return showingAdvert_; }
    // An interstitial waits for the pause panel or an end panel to close.
    bool IsInterstitialWaiting() const { return interstitialWaiting_; }
    // The match's pause panel or one of its end panels is up: no interstitial may open now.
    static bool SomethingHoldsAdvertsBack(platform::Device& device);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    // Opens the interstitial that was held back, once nothing holds it back any more.
    void Update() override;

  private:
    bool IsTheInstance() const { return instance.Get() == this; }
    void Subscribe();
    void Unsubscribe();
    void LoadBanner();
    // Tells the match that this player may go on.
    void HandBack();
    // The match now on, or none (the menus have no advert breaks).
    static AdvertBreakMatch* CurrentMatch(platform::Device& device);
    platform::Routine BannerCheck();
    // Shows the interstitial now (or hands back when none is ready).
    void ShowInterstitialNow();

    const std::string _appKey;
    bool _isBannerLoaded = false;
    bool showingAdvert_ = false;
    bool interstitialWaiting_ = false;
    // The match the waiting interstitial belongs to; it is dropped when that match is gone.
    platform::Ref<platform::Behaviour> waitingFor_;
    std::shared_ptr<platform::ads::AdsSdk> sdk_;
    // Undoes the subscriptions.
    std::vector<std::function<void()>> unsubscribe_;
};
