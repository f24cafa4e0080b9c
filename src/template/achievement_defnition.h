#pragma once

#include <cstdint>
#include <string>

// One achievement as the scene defines it: the id the checks post, its title and unlock key on
// the portal, and the position of its flag in GlobalClass::achievementsArray (0..7).
struct AchievementDefnition {
    std::string achievementId;
    std::string achievementName;
    std::string unlockKey;
    int32_t index = 0;
};
