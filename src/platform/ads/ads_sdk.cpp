/*
 * Holds one shared SDK per device and fills an empty slot with house adverts on first request.
 */
#include "platform/ads/ads_sdk.h"

#include "platform/ads/house_ads.h"
#include "platform/device.h"
#include "platform/device_static.h"

namespace platform::ads {

namespace {
DeviceStatic<std::shared_ptr<AdsSdk>> currentSdk;
}  // namespace

std::shared_ptr<AdsSdk> CurrentSdk() {
    std::shared_ptr<AdsSdk>& sdk = currentSdk.Get();
    if (!sdk) sdk = std::make_shared<HouseAdsSdk>(Device::Current());
    return sdk;
}

// The device's slot keeps the object alive once the temporary pointer is gone, until InstallSdk
// replaces it.
AdsSdk& Sdk() {
    return *CurrentSdk();
}

void InstallSdk(std::shared_ptr<AdsSdk> sdk) {
    currentSdk = std::move(sdk);
}

}  // namespace platform::ads
