/*
 * Drives the advertising SDK through its events. Awake claims the shared instance and starts the
 * SDK, OnEnable attaches the listeners, and once initialisation completes they request the first
 * rewarded video, interstitial and banner. From then on a close or a failure triggers the next
 * load, while a coroutine retries a missing banner. An interstitial's outcome also goes to the
 * GameManager through HandBack.
 */
#include "services/ads_manager.h"

#include "match/game_manager.h"
#include "platform/ads/ads_sdk.h"
#include "platform/device.h"
#include "platform/settings.h"

namespace {

using platform::ads::AdError;
using platform::ads::AdsSdk;

// The key of the current device's settings (the default when no device is current).
std::string SettingsAppKey() {
    if (platform::Device::CurrentOrNull()) return platform::CurrentSettings().advertisingAppKey;
    return platform::Settings::DEFAULT_ADVERTISING_APP_KEY;
}

// Subscribes a listener and returns what undoes it.
template <class Event, class Listener>
std::function<void()> Listen(Event& event, Listener listener) {
    const int id = event.AddListener(std::move(listener));
    // Holds the event by reference, so it must run while the SDK object is alive; the manager's
    // shared sdk_ keeps it so.
    return [&event, id] { event.RemoveListener(id); };
}

}  // namespace

AdsManager::AdsManager() : _appKey(SettingsAppKey()) {}

void AdsManager::Awake() {
    // A later manager returns before sdk_ is set, so its null sdk_ turns the public calls into
    // no-ops, apart from the hand-back in ShowInterstitialAd.
    if (AdsManager* first = instance.Get().Get(); first && first != this) {
        device().Destroy(&gameObject());
        return;
    }
    instance = platform::Ref<AdsManager>(this);
    sdk_ = platform::ads::CurrentSdk();
    sdk_->ValidateIntegration();
    sdk_->Init(_appKey);
    device().DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnEnable() {
    // The empty check keeps a repeated enable from attaching every listener twice, which would
    // double each load and hand-back.
    if (IsTheInstance() && sdk_ && unsubscribe_.empty()) Subscribe();
}

void AdsManager::OnDisable() {
    Unsubscribe();
}

void AdsManager::OnDestroy() {
    // The listeners capture this, so they must be gone before the manager is. After OnDisable the
    // list is already empty and this does nothing.
    Unsubscribe();
    // A duplicate being destroyed must not clear the first manager's registration.
    if (IsTheInstance()) instance = platform::Ref<AdsManager>();
}

void AdsManager::Start() {
    if (IsTheInstance()) StartCoroutine(BannerCheck());
}

void AdsManager::OnApplicationPause(bool paused) {
    if (IsTheInstance() && sdk_) sdk_->OnApplicationPause(paused);
}

void AdsManager::Subscribe() {
    AdsSdk& s = *sdk_;
    unsubscribe_ = {
        Listen(s.onInitCompleted,
               [this] {
                   sdk_->LoadRewardedVideo();
                   sdk_->LoadInterstitial();
                   LoadBanner();
               }),
        Listen(s.onRewardedVideoLoadFailed, [this](const AdError&) { sdk_->LoadRewardedVideo(); }),
        Listen(s.onRewardedVideoShowFailed, [this](const AdError&) { sdk_->LoadRewardedVideo(); }),
        Listen(s.onRewardedVideoClosed, [this] { sdk_->LoadRewardedVideo(); }),
        Listen(s.onInterstitialLoadFailed, [this](const AdError&) { sdk_->LoadInterstitial(); }),
        Listen(s.onInterstitialShowFailed,
               [this](const AdError&) {
                   sdk_->LoadInterstitial();
                   HandBack();
               }),
        Listen(s.onInterstitialClosed,
               [this] {
                   sdk_->LoadInterstitial();
                   HandBack();
               }),
        Listen(s.onBannerLoaded, [this] { _isBannerLoaded = true; }),
        Listen(s.onBannerLoadFailed,
               [this](const AdError&) {
                   _isBannerLoaded = false;
                   LoadBanner();
               }),
    };
}

void AdsManager::Unsubscribe() {
    for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
}

void AdsManager::LoadBanner() {
    sdk_->LoadBanner(platform::ads::BannerSize::Standard, platform::ads::BannerPosition::Top);
}

platform::Routine AdsManager::BannerCheck() {
    for (;;) {
        co_await platform::WaitForSeconds{BANNER_CHECK_SECONDS};
        // Checks fall 15, 30, 45 seconds after Start and so on; each one asks again only while the
        // flag is false.
        if (!_isBannerLoaded) LoadBanner();
    }
}

void AdsManager::ShowBannerAd() {
    if (sdk_) sdk_->DisplayBanner();
}

void AdsManager::HideBannerAd() {
    if (sdk_) sdk_->HideBanner();
}

void AdsManager::DestroyBannerAd() {
    if (sdk_) sdk_->DestroyBanner();
}

void AdsManager::ShowInterstitialAd() {
    if (sdk_ && sdk_->IsInterstitialReady()) {
        sdk_->ShowInterstitial();
        return;
    }
    if (sdk_) sdk_->LoadInterstitial();
    // Reached with no SDK as well, so the match is not left waiting for an advert that never
    // opens.
    HandBack();
}

void AdsManager::ShowRewardedAd() {
    if (!sdk_) return;
    if (sdk_->IsRewardedVideoAvailable()) {
        sdk_->ShowRewardedVideo();
    } else {
        sdk_->LoadRewardedVideo();
    }
}

void AdsManager::HandBack() {
    if (GameManager* gm = GameManager::instance.Get().Get()) gm->PlayerReadyAfterAd();
}
