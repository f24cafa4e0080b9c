/*
 * Turns game events and progress counters into achievement ids and unlocks them. The checks call
 * Post, which hands the id to the account manager when there is one and otherwise finds the
 * definition and sets its flag here. Definitions come with the scene, flags live in GlobalClass,
 * and a definition's index joins the two. The checks do not remember what they posted, so an id
 * can arrive repeatedly; only the change from clear to set is announced.
 */
#include "template/achievement_manager.h"

#include <algorithm>

#include "core/global_class.h"
#include "platform/device.h"
#include "template/account_link.h"
#include "template/achievement_notice.h"
#include "template/instance_lookup.h"
#include "template/local_data_manager.h"

namespace {
// Hostages or bombs that earn their achievement.
constexpr int RESCUES_NEEDED = 6;
}  // namespace

AchievementManager* AchievementManager::instance() {
    return LookUpInstance(_instance);
}

void AchievementManager::Awake() {
    RegisterInstance(_instance, this);
}

void AchievementManager::Post(const std::string& id) {
    if (AccountLink* account = AccountLink::Find()) {
        account->PostAchievements(id);
        return;
    }
    // No portal: the local half of what the account manager would do.
    AchievementManager* manager = instance();
    // A missing manager and an unknown id both end as a null definition, so past the check below
    // manager is known to be non-null.
    const AchievementDefnition* def = manager ? manager->GetAchievementFromName(id) : nullptr;
    if (!def) {
        Debug::LogWarning("Achievement with id :" + id + " not defined!");
        return;
    }
    manager->UnlockAchievement(def->index);
}

void AchievementManager::Login() {
    Post("login");
}

void AchievementManager::RescueHostage() {
    if (GlobalClass::hostageRescued.Get() >= RESCUES_NEEDED) Post("rescueHostage");
}

void AchievementManager::DiffuseBomb() {
    if (GlobalClass::bombDiffused.Get() >= RESCUES_NEEDED) Post("diffuseBomb");
}

void AchievementManager::EnemiesKilled() {
    const int kills = GlobalClass::enemiesKilled;
    // Highest tier first: 55 kills post "kill50" alone, without "kill10".
    if (kills >= 80) {
        Post("kill80");
    } else if (kills >= 50) {
        Post("kill50");
    } else if (kills >= 10) {
        Post("kill10");
    }
}

void AchievementManager::LevelComplete(bool isWin, int levelId) {
    RescueHostage();
    DiffuseBomb();
    EnemiesKilled();
    if (isWin && levelId == 8) {
        Post("complete");
    } else if (isWin && levelId == 4) {
        Post("complete4");
    }
}

void AchievementManager::CheckAchievements(int kills) {
    const auto& guns = GlobalClass::GunUnlockedArray.Get();
    const auto& vehicles = GlobalClass::VehicleUnlockedArray.Get();
    // Independent tests, unlike the kill tiers: at level index 12 both "halfWay" and "finisher"
    // are posted.
    if (kills >= 1) Post("proKiller");
    if (std::count(guns.begin(), guns.end(), true) >= 2) Post("customer");
    if (std::count(vehicles.begin(), vehicles.end(), true) >= 2) Post("regularCustomer");
    if (GlobalClass::currLevelIndex.Get() >= 5) Post("halfWay");
    if (GlobalClass::currLevelIndex.Get() >= 10) Post("finisher");
}

const AchievementDefnition* AchievementManager::GetAchievementFromIndex(int id) const {
    if (id < 0 || id >= static_cast<int>(_achievementObj.size())) return nullptr;
    // Points into _achievementObj, so it must not be held across a change to that vector.
    return &_achievementObj[id];
}

const AchievementDefnition* AchievementManager::GetAchievementFromName(
    const std::string& achievementId) const {
    for (const AchievementDefnition& def : _achievementObj) {
        if (def.achievementId == achievementId) return &def;
    }
    return nullptr;
}

bool AchievementManager::IsUnlocked(const std::string& achievementId) const {
    const AchievementDefnition* def = GetAchievementFromName(achievementId);
    const auto& flags = GlobalClass::achievementsArray.Get();
    // The index is scene data and is range-checked before use: with eight flags, a definition with
    // index 8 reads as locked.
    return def && def->index >= 0 && def->index < static_cast<int>(flags.size()) &&
           flags[def->index];
}

void AchievementManager::UnlockAchievement(int id) {
    auto& flags = GlobalClass::achievementsArray.Get();
    if (id < 0 || id >= static_cast<int>(flags.size())) {
        device().log.Warning("No achievement flag at " + std::to_string(id));
        return;
    }
    device().log.Info("Unlock " + std::to_string(id));
    // Read before the flag is set; afterwards a first unlock and a repeat look the same.
    const bool first = !flags[id];
    flags[id] = true;
    // Written for the store's next save; not saved here.
    LocalDataManager::StoreBoolArray(*device().prefs, LocalDataManager::ACHIEVEMENTS, flags);
    if (!first) return;
    // id is a flag position, not a place in the definition list, hence the search. If no
    // definition carries it, the flag stays set and nothing is announced.
    for (const AchievementDefnition& def : _achievementObj) {
        if (def.index == id) {
            AchievementNotice::Announce(def.achievementName);
            break;
        }
    }
}
