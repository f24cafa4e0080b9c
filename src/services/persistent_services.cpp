/*
 * Writes the settings into the device and GlobalClass, and builds the service objects. Both
 * functions open the device's scope first, because CurrentSettings and GlobalClass are reached
 * without naming a device.
 */
#include "services/persistent_services.h"

#include "core/global_class.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/app_rating.h"

void ApplySettings(platform::Device& device, const platform::Settings& settings) {
    platform::Device::Scope scope(device);
    platform::CurrentSettings() = settings;
    device.application.identifier = settings.packageIdentifier;
    GlobalClass::moreGamesAndroid = settings.storeDeveloperPage;
    GlobalClass::privacyPolicy = settings.privacyPage;
    GlobalClass::Vessa = settings.accountServiceHomePage;
    GlobalClass::BrennLink = settings.studioWebPage;
}

void CreatePersistentServices(platform::Device& device) {
    platform::Device::Scope scope(device);
    device.CreateObject("AdsManager")->AddComponent<AdsManager>();
    device.CreateObject("Analytics")->AddComponent<Analytics>();
    // An AppRating that already exists is kept, so no second prompt object is made beside it.
    if (!device.FindObjectOfType<AppRating>(true)) {
        platform::GameObject* rating = device.CreateObject("AppRating");
        rating->AddComponent<AppRating>();
        device.DontDestroyOnLoad(rating);
    }
}
