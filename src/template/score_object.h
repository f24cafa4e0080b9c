#pragma once

#include <cstdint>

// The credits of one level of a level-based game.
struct ScoreObject {
    int32_t pickUpCredits = 0;
    int32_t levelWinCredit = 0;
};
