#pragma once

#include <cstdint>

// The player record set up with the scene's local profile object; nothing reads or changes it.
struct PlayerData {
    int32_t currentLevel = 0;
    int32_t score = 0;
    int32_t enemiesKilled = 0;
};
