#pragma once

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "template/achievement_defnition.h"

// The achievements: the definitions set up with the scene, the local unlock flags, and the checks
// of a level-based game that post ids when GlobalClass's progress counters pass their thresholds
// (entry points for such a game; the board game posts its own ids). Posting goes through the
// portal's account manager, which unlocks locally (UnlockAchievement) and on the portal; without
// one the unlock is local only. A first unlock shows the achievement notice.
class AchievementManager : public platform::Behaviour {
  public:
    // The definitions, set up with the scene.
    std::vector<AchievementDefnition> _achievementObj;

    // The registered manager, or the first one in the loaded scenes.
    static AchievementManager* instance();

    // Registers the manager.
    void Awake() override;

    // Posts "login".
    void Login();
    // Posts "rescueHostage" from six rescued hostages on.
    void RescueHostage();
    // Posts "diffuseBomb" from six defused bombs on.
    void DiffuseBomb();
    // Runs the three counter checks, then posts "complete" (level 8) or "complete4" (level 4)
    // for a won level.
    void LevelComplete(bool isWin, int levelId);
    // Posts "proKiller", "customer", "regularCustomer", "halfWay" and "finisher" as each holds.
    void CheckAchievements(int kills);
    // The definition at a position, or none.
    const AchievementDefnition* GetAchievementFromIndex(int id) const;
    // The first definition with that id, or none.
    const AchievementDefnition* GetAchievementFromName(const std::string& achievementId) const;
    // True when the achievement with that id is defined and its flag is set.
    bool IsUnlocked(const std::string& achievementId) const;
    // Sets the flag at position id and stores every flag under "Achievements" (saved with the
    // store's next save). Setting a flag that was clear announces the achievement.
    void UnlockAchievement(int id);

    // Posts an id: hands it to the account manager, or unlocks it here when there is none.
    static void Post(const std::string& id);

  private:
    // Posts the highest of "kill80", "kill50" and "kill10" reached, if any.
    static void EnemiesKilled();

    static inline platform::DeviceStatic<platform::Ref<AchievementManager>> _instance;
};
