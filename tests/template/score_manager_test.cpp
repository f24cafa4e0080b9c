// The small singletons of the profile: the credits record and the lookups.
#include "template/score_manager.h"

#include <gtest/gtest.h>

#include "support/harness.h"
#include "template/object_dictionary.h"
#include "template/powerup_manager.h"

TEST(ScoreManagerTest, CreditsExistOnlyAfterAResetAndTheSingletonsAreFound) {
    test::Harness h;
    h.BuildScene("Singletons", [](platform::Device& d) {
        platform::GameObject* o = d.CreateObject("Managers");
        o->AddComponent<ScoreManager>();
        o->AddComponent<PowerupManager>();
        o->AddComponent<ObjectDictionary>();
    });
    platform::Device::Scope scope(h.device());
    // The manager exists but has no record until its first reset, so callers must be ready for
    // null.
    EXPECT_EQ(ScoreManager::GetCurrentScoreObj(), nullptr);
    ASSERT_NE(ScoreManager::instance(), nullptr);
    ScoreManager::instance()->ResetScoreObj();
    ASSERT_NE(ScoreManager::GetCurrentScoreObj(), nullptr);
    // Gives the second reset something to clear. The record is fetched again after it rather than
    // kept in a pointer, so the check holds whether the reset clears the old record or makes a new
    // one.
    ScoreManager::GetCurrentScoreObj()->pickUpCredits = 5;
    ScoreManager::instance()->ResetScoreObj();
    EXPECT_EQ(ScoreManager::GetCurrentScoreObj()->pickUpCredits, 0);
    EXPECT_EQ(ScoreManager::GetCurrentScoreObj()->levelWinCredit, 0);
    EXPECT_NE(PowerupManager::instance(), nullptr);
    EXPECT_NE(ObjectDictionary::instance(), nullptr);
}
