/*
 * Checks the two calls that set up a device's lasting parts. ApplySettings must carry the settings
 * into the application and the GlobalClass record, and CreatePersistentServices must make each
 * service once, however often it is called and whatever scene is loaded. Both take the device
 * explicitly, while the lookups afterwards rely on the scope that makes it current.
 */
#include "services/persistent_services.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "platform/analytics/analytics_service.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/app_rating.h"
#include "support/harness.h"

namespace {

// Analytics that never finishes starting: nothing is written anywhere.
class IdleAnalytics : public platform::analytics::AnalyticsService {
  public:
    platform::Task<platform::analytics::Result> InitializeAsync() override {
        // The completion is never given a result, so the start stays pending for the whole test.
        return layer_.GetTask();
    }
    platform::analytics::Result StartDataCollection() override { return {}; }
    void RecordEvent(const std::string&, const nlohmann::json&) override {}
    bool collecting() const override { return false; }

  private:
    platform::TaskCompletion<platform::analytics::Result> layer_;
};

TEST(PersistentServicesTest, SettingsReachTheApplicationAndTheTemplatesRecord) {
    test::Harness h;
    platform::Settings s;
    s.packageIdentifier = "org.brenn.homeward";
    s.storeDeveloperPage = "https://apps.brenn.example/dev";
    s.privacyPage = "https://brenn.example/privacy";
    s.accountServiceHomePage = "https://accounts.example/";
    s.studioWebPage = "https://brenn.example/";
    ApplySettings(h.device(), s);
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(platform::CurrentSettings(), s);
    EXPECT_EQ(h->application.identifier, "org.brenn.homeward");
    EXPECT_EQ(GlobalClass::moreGamesAndroid.Get(), s.storeDeveloperPage);
    EXPECT_EQ(GlobalClass::privacyPolicy.Get(), s.privacyPage);
    EXPECT_EQ(GlobalClass::Vessa.Get(), s.accountServiceHomePage);
    EXPECT_EQ(GlobalClass::BrennLink.Get(), s.studioWebPage);
}

TEST(PersistentServicesTest, ServicesAreMadeOnceAndOutliveSceneLoads) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    // Installed first, because the Analytics made below uses the installed service.
    platform::analytics::InstallService(std::make_shared<IdleAnalytics>());
    // The scenes build nothing, so any service found later comes from CreatePersistentServices.
    h->scenes.Register("First", [](platform::Device&) {});
    h->scenes.Register("Second", [](platform::Device&) {});
    CreatePersistentServices(h.device());
    h->LoadSceneNow("First");
    CreatePersistentServices(h.device());
    h->LoadSceneNow("Second");
    // Gives objects due for destruction time to go; a count of one then rules out both a duplicate
    // and a loss.
    h.Step(2);
    EXPECT_EQ(h->FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(h->FindObjectsOfType<Analytics>().size(), 1u);
    EXPECT_EQ(h->FindObjectsOfType<AppRating>().size(), 1u);
    EXPECT_TRUE(AdsManager::instance.Get());
    EXPECT_TRUE(Analytics::Instance());
}

}  // namespace
