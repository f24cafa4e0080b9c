// The achievement checks: which ids each posts at which counter values, and the local unlock.
#include "template/achievement_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "screen_fixture.h"
#include "support/harness.h"
#include "template/achievement_notice.h"

namespace {

using Ids = std::vector<std::string>;

// The counters and unlock arrays live in GlobalClass, outside the fixture, so a test sets the ones
// it is about. Open must be called before manager or account is used.
class AchievementManagerTest : public testing::Test {
  protected:
    // With an account manager the checks post to it; without one they unlock locally.
    void Open(bool withAccount) {
        h.BuildScene("Achievements", [&](platform::Device& d) {
            manager = d.CreateObject("Achievements")->AddComponent<AchievementManager>();
            // The last number of a definition is the flag it unlocks. It differs from the position
            // in the list (the third one has 7), so a test can tell the two apart.
            manager->_achievementObj = {{"login", "Welcome", "key-login", 0},
                                        {"kill10", "Ten", "key-10", 2},
                                        {"finisher", "End", "key-end", 7}};
            if (withAccount) {
                account = d.CreateObject("Account")->AddComponent<screen_test::FakeAccount>();
            }
        });
    }
    // The ids posted by one call.
    Ids Posted(const std::function<void()>& call) {
        // Earlier posts are cleared so that the result holds this call's ids alone. It needs
        // Open(true), as account is null otherwise.
        account->posted.clear();
        call();
        return account->posted;
    }

    test::Harness h;
    AchievementManager* manager = nullptr;
    screen_test::FakeAccount* account = nullptr;
};

TEST_F(AchievementManagerTest, EnemyCountersPostOnlyTheHighestThresholdReached) {
    Open(true);
    platform::Device::Scope scope(h.device());
    // The values sit on both sides of each threshold: 49 still posts kill10, while 50 posts kill50
    // without it. A lost level adds no id of its own, so the lists show the enemy check alone as
    // long as hostages and bombs are below six.
    const std::pair<int, Ids> cases[] = {{9, {}},          {10, {"kill10"}}, {49, {"kill10"}},
                                         {50, {"kill50"}}, {79, {"kill50"}}, {80, {"kill80"}},
                                         {500, {"kill80"}}};
    for (const auto& [kills, expected] : cases) {
        GlobalClass::enemiesKilled = kills;
        EXPECT_EQ(Posted([&] { manager->LevelComplete(false, 0); }), expected) << kills;
    }
}

TEST_F(AchievementManagerTest, HostagesAndBombsCountFromSix) {
    Open(true);
    platform::Device::Scope scope(h.device());
    GlobalClass::hostageRescued = 5;
    GlobalClass::bombDiffused = 5;
    EXPECT_EQ(Posted([&] { manager->RescueHostage(); }), Ids{});
    EXPECT_EQ(Posted([&] { manager->DiffuseBomb(); }), Ids{});
    // Both counters are now at the threshold, yet each call posts just its own id.
    GlobalClass::hostageRescued = 6;
    GlobalClass::bombDiffused = 6;
    EXPECT_EQ(Posted([&] { manager->RescueHostage(); }), Ids{"rescueHostage"});
    EXPECT_EQ(Posted([&] { manager->DiffuseBomb(); }), Ids{"diffuseBomb"});
    EXPECT_EQ(Posted([&] { manager->Login(); }), Ids{"login"});
}

TEST_F(AchievementManagerTest, ALevelCompletionRunsTheCounterChecksFirstThenItsOwnId) {
    Open(true);
    platform::Device::Scope scope(h.device());
    // All three counters are past their thresholds, so the same three ids lead every case below.
    // Comparing whole vectors also fixes their order.
    GlobalClass::hostageRescued = 6;
    GlobalClass::bombDiffused = 7;
    GlobalClass::enemiesKilled = 12;
    const Ids counters = {"rescueHostage", "diffuseBomb", "kill10"};
    // A null id means that nothing follows the counters: losses at 8 and 4, and wins at 3 and 9,
    // which have no id of their own.
    const struct {
        bool win;
        int level;
        const char* id;
    } cases[] = {{true, 8, "complete"}, {false, 8, nullptr}, {true, 4, "complete4"},
                 {false, 4, nullptr},   {true, 3, nullptr},  {true, 9, nullptr}};
    for (const auto& c : cases) {
        Ids expected = counters;
        if (c.id) expected.push_back(c.id);
        EXPECT_EQ(Posted([&] { manager->LevelComplete(c.win, c.level); }), expected)
            << c.win << " " << c.level;
    }
}

TEST_F(AchievementManagerTest, CheckAchievementsPostsEachConditionThatHolds) {
    Open(true);
    platform::Device::Scope scope(h.device());
    GlobalClass::GunUnlockedArray = {true, false, false, false};
    GlobalClass::VehicleUnlockedArray = {true, true};
    // Level index 10 satisfies both halfWay and finisher; index 5 below still gives halfWay but no
    // longer finisher.
    GlobalClass::currLevelIndex = 10;
    EXPECT_EQ(Posted([&] { manager->CheckAchievements(0); }),
              (Ids{"regularCustomer", "halfWay", "finisher"}));

    GlobalClass::GunUnlockedArray = {false, true, false, true};
    GlobalClass::VehicleUnlockedArray = {false, true};
    GlobalClass::currLevelIndex = 5;
    EXPECT_EQ(Posted([&] { manager->CheckAchievements(1); }),
              (Ids{"proKiller", "customer", "halfWay"}));
    // Guns and vehicles stay as set above, so customer still holds. halfWay is gone one below 5,
    // and proKiller, posted for argument 1, is not posted for 0.
    GlobalClass::currLevelIndex = 4;
    EXPECT_EQ(Posted([&] { manager->CheckAchievements(0); }), Ids{"customer"});
}

TEST_F(AchievementManagerTest, WithoutAnAccountManagerADefinedIdUnlocksItsFlagLocally) {
    Open(false);
    platform::Device::Scope scope(h.device());
    GlobalClass::enemiesKilled = 10;
    manager->LevelComplete(false, 0);
    EXPECT_TRUE(h.LogContains("Unlock 2"));
    // kill10 carries index 2, so the third of the eight saved flags turns true.
    EXPECT_EQ(h->prefs->GetString("Achievements"),
              "False|False|True|False|False|False|False|False");
    EXPECT_TRUE(GlobalClass::achievementsArray.Get()[2]);

    manager->Login();
    // The login flag joins the one saved before; an unlock rewrites the string without losing
    // earlier flags.
    EXPECT_EQ(h->prefs->GetString("Achievements"), "True|False|True|False|False|False|False|False");

    // The log still holds "Unlock 2" from above, which would break the last check. rescueHostage
    // passes its counter but is not among the three definitions, so it leaves a warning and no
    // unlock.
    h.log().Clear();
    GlobalClass::hostageRescued = 6;
    manager->RescueHostage();
    EXPECT_TRUE(h.log().Contains(platform::LogLevel::Warning,
                                 "Achievement with id :rescueHostage not defined!"));
    EXPECT_FALSE(h.LogContains("Unlock "));
}

TEST_F(AchievementManagerTest, DefinitionsAreFoundByPositionAndById) {
    Open(false);
    platform::Device::Scope scope(h.device());
    ASSERT_NE(manager->GetAchievementFromIndex(1), nullptr);
    EXPECT_EQ(manager->GetAchievementFromIndex(1)->achievementId, "kill10");
    // Three definitions fill positions 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(manager->GetAchievementFromIndex(3), nullptr);
    ASSERT_NE(manager->GetAchievementFromName("finisher"), nullptr);
    EXPECT_EQ(manager->GetAchievementFromName("finisher")->index, 7);
    // The lookup by id minds upper and lower case.
    EXPECT_EQ(manager->GetAchievementFromName("Finisher"), nullptr);
    EXPECT_EQ(AchievementManager::instance(), manager);
}

TEST_F(AchievementManagerTest, OnlyTheFirstUnlockOfAnAchievementIsAnnounced) {
    Open(false);
    platform::Device::Scope scope(h.device());
    // The notice is created before the posts, so that there is one to take the announcement.
    AchievementNotice* notice = AchievementNotice::Create(h.device());
    EXPECT_FALSE(manager->IsUnlocked("kill10"));
    AchievementManager::Post("kill10");
    AchievementManager::Post("kill10");
    EXPECT_EQ(h.log().Count("Unlock 2"), 2) << "posting again unlocks again";
    EXPECT_TRUE(manager->IsUnlocked("kill10"));
    EXPECT_FALSE(manager->IsUnlocked("finisher"));
    EXPECT_FALSE(manager->IsUnlocked("nothing like it"));
    // The step lets the notice take up what was announced. With "Ten" showing and none waiting,
    // the second post has queued nothing.
    h.Step();
    EXPECT_TRUE(notice->showing());
    EXPECT_EQ(notice->shownTitle(), "Ten");
    EXPECT_EQ(notice->waiting(), 0u);
}

}  // namespace
