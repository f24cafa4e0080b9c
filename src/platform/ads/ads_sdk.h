#pragma once

#include <memory>
#include <string>

#include "platform/ui/ui_event.h"  // Required for: UiEvent [the SDK's event lists]

namespace platform::ads {

// The banner formats and places the game asks for.
enum class BannerSize { Standard };  // 320 x 50 points
enum class BannerPosition { Top, Bottom };

// Why a load or a show did not happen.
struct AdError {
    int code = 0;
    std::string message;
};

// Error codes the SDKs report.
inline constexpr int ERROR_NOT_STARTED = 1;
inline constexpr int ERROR_NO_FILL = 2;
inline constexpr int ERROR_NOT_READY = 3;
inline constexpr int ERROR_SHOW_FAILED = 4;

template <class... Args>
using SdkEvent = UiEvent<Args...>;

// The advertising SDK as the game sees it. Every event is delivered on the main thread, in a
// frame after the call that caused it; listeners subscribe and unsubscribe through the events.
class AdsSdk {
  public:
    virtual ~AdsSdk() = default;

    // Logs whether the SDK is set up correctly for this build.
    virtual void ValidateIntegration() = 0;
    // Starts the SDK for the app with this key; onInitCompleted follows.
    virtual void Init(const std::string& appKey) = 0;
    // Tells the SDK that the application was paused or resumed.
    virtual void OnApplicationPause(bool paused) = 0;

    // Rewarded adverts: request one, ask whether one is ready, show the ready one.
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    // Interstitials: request one, ask whether one is ready, show the ready one.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    // The banner: request one of a size at a place; a loaded banner shows while it is displayed.
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    // Drops the banner; a new one needs a new load.
    virtual void DestroyBanner() = 0;

    SdkEvent<> onInitCompleted;
    SdkEvent<const AdError&> onRewardedVideoLoadFailed;
    SdkEvent<const AdError&> onRewardedVideoShowFailed;
    SdkEvent<> onRewardedVideoClosed;
    SdkEvent<const AdError&> onInterstitialLoadFailed;
    SdkEvent<const AdError&> onInterstitialShowFailed;
    SdkEvent<> onInterstitialClosed;
    SdkEvent<> onBannerLoaded;
    SdkEvent<const AdError&> onBannerLoadFailed;
};

// The current device's SDK: the one installed, else a house-advert SDK made on first use.
AdsSdk& Sdk();
// The same, shared, for holders that must keep it alive.
std::shared_ptr<AdsSdk> CurrentSdk();
// Installs the current device's SDK (the program's choice of configuration, a test's double).
void InstallSdk(std::shared_ptr<AdsSdk> sdk);

}  // namespace platform::ads
