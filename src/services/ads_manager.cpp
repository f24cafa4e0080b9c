/*
 * Keeps the three kinds of advert loaded through SDK events and decides when an interstitial may
 * open. Awake initialises the SDK, OnEnable attaches the listeners, and the init event starts the
 * first loads; closes and failures then ask for the next load. An interstitial request is shown at
 * once, held for Update, or answered straight away with HandBack. Once the SDK has been told to
 * show one, the close and show-failure listeners do the handing back and clear showingAdvert_.
 */
#include "services/ads_manager.h"

#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/device.h"
#include "platform/settings.h"
#include "services/advert_gate.h"

namespace {

using platform::ads::AdError;
using platform::ads::AdsSdk;

// The key of the current device's settings (the default when no device is current).
std::string SettingsAppKey() {
    // CurrentSettings is reached only when a device is current; a manager built outside any device
    // takes the constant instead.
    if (platform::Device::CurrentOrNull()) return platform::CurrentSettings().advertisingAppKey;
    return platform::Settings::DEFAULT_ADVERTISING_APP_KEY;
}

// Subscribes a listener and returns what undoes it.
template <class Event, class Listener>
std::function<void()> Listen(Event& event, Listener listener) {
    const int id = event.AddListener(std::move(listener));
    // The closure refers to the event itself, so it must run while the SDK object that owns the
    // event is alive; sdk_ shares ownership of that object.
    return [&event, id] { event.RemoveListener(id); };
}

}  // namespace

AdsManager::AdsManager() : _appKey(SettingsAppKey()) {}

void AdsManager::Awake() {
    // A duplicate returns before sdk_ is set, so its other callbacks find neither an SDK nor
    // IsTheInstance and do nothing.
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
    // A second Subscribe would overwrite the undo functions and leave the earlier listeners
    // attached with no way to remove them, hence the check for an empty list.
    if (IsTheInstance() && sdk_ && unsubscribe_.empty()) Subscribe();
}

void AdsManager::OnDisable() {
    Unsubscribe();
}

void AdsManager::OnDestroy() {
    // The listeners capture this, so they must be gone before the object is. After OnDisable the
    // list is already empty and this does nothing.
    Unsubscribe();
    // A duplicate being destroyed must not clear the reference to the surviving manager.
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
        Listen(s.onRewardedVideoShowFailed,
               [this](const AdError&) {
                   showingAdvert_ = false;
                   sdk_->LoadRewardedVideo();
               }),
        Listen(s.onRewardedVideoClosed,
               [this] {
                   showingAdvert_ = false;
                   sdk_->LoadRewardedVideo();
               }),
        Listen(s.onInterstitialLoadFailed, [this](const AdError&) { sdk_->LoadInterstitial(); }),
        Listen(s.onInterstitialShowFailed,
               [this](const AdError&) {
                   showingAdvert_ = false;
                   sdk_->LoadInterstitial();
                   // ShowInterstitialNow returned without handing back once it had called the SDK,
                   // so a failed show must release the match just as a close does.
                   HandBack();
               }),
        Listen(s.onInterstitialClosed,
               [this] {
                   showingAdvert_ = false;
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
        // The wait comes first, so checks fall about 15, 30 and 45 seconds after Start. A load
        // that reported neither success nor failure is asked for again here.
        co_await platform::WaitForSeconds{BANNER_CHECK_SECONDS};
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

bool AdsManager::SomethingHoldsAdvertsBack(platform::Device& device) {
    platform::Device::Scope scope(device);
    // AdvertBreakMatch derives from AdvertGate, so the match itself can hold adverts back as well
    // as a panel. With no gate in the scene the answer is false.
    for (const AdvertGate* gate : device.FindObjectsOfType<AdvertGate>()) {
        if (gate->HoldsAdvertsBack()) return true;
    }
    return false;
}

AdvertBreakMatch* AdsManager::CurrentMatch(platform::Device& device) {
    const std::vector<AdvertBreakMatch*> matches = device.FindObjectsOfType<AdvertBreakMatch>();
    return matches.empty() ? nullptr : matches.front();
}

void AdsManager::ShowInterstitialAd() {
    // Over the pause panel the advert would take the tap meant for its buttons, and over an end
    // panel it would hide the result: it waits until they close.
    if (SomethingHoldsAdvertsBack(device())) {
        AdvertBreakMatch* match = CurrentMatch(device());
        if (match && match->SharesAdvertBreaks()) {
            // The room's break waits for every member: one member's panel must not hold the
            // shared match up, so this member skips the advert and is back at once.
            Debug::Log("An advert break came while a panel is open; this member skips the advert");
            HandBack();
            return;
        }
        // Repeated requests collapse into one: three calls under the same open panel log once and
        // lead to a single advert.
        if (!interstitialWaiting_) Debug::Log("The interstitial waits until the panel closes");
        interstitialWaiting_ = true;
        // AdvertBreakMatch is not a Behaviour by type, so the cast crosses to the component's
        // other base. With no match it gives null, and the next Update drops the request.
        waitingFor_ = platform::Ref<platform::Behaviour>(dynamic_cast<platform::Behaviour*>(match));
        return;
    }
    ShowInterstitialNow();
}

void AdsManager::ShowInterstitialNow() {
    if (sdk_ && sdk_->IsInterstitialReady()) {
        // Set before the call: if the SDK reported a failure from inside it, setting the flag
        // afterwards would undo the listener's reset.
        showingAdvert_ = true;
        sdk_->ShowInterstitial();
        return;
    }
    if (sdk_) sdk_->LoadInterstitial();
    HandBack();
}

void AdsManager::Update() {
    if (!interstitialWaiting_) return;
    // The match it was meant for has gone (back to the menu from the panel): nothing waits.
    AdvertBreakMatch* match = CurrentMatch(device());
    // The first test catches a match that is gone, the second a new match that has taken its
    // place. Neither is handed back to, since the break belonged to the old one.
    if (!waitingFor_.Get() || waitingFor_.Get() != dynamic_cast<platform::Behaviour*>(match)) {
        interstitialWaiting_ = false;
        waitingFor_ = platform::Ref<platform::Behaviour>();
        return;
    }
    if (SomethingHoldsAdvertsBack(device())) return;
    // Cleared before showing, because HandBack may run match code that asks for another
    // interstitial, and clearing afterwards would wipe that request.
    interstitialWaiting_ = false;
    waitingFor_ = platform::Ref<platform::Behaviour>();
    ShowInterstitialNow();
}

void AdsManager::ShowRewardedAd() {
    if (!sdk_) return;
    if (sdk_->IsRewardedVideoAvailable()) {
        showingAdvert_ = true;
        sdk_->ShowRewardedVideo();
    } else {
        sdk_->LoadRewardedVideo();
    }
}

void AdsManager::HandBack() {
    // The match is looked up at this moment rather than remembered, so an advert that closes when
    // no match is on hands back to nobody.
    if (AdvertBreakMatch* match = CurrentMatch(device())) match->AdvertBreakOver();
}
