#pragma once

#include <array>
#include <string>

#include "match/token.h"

// One seat of a match with its four tokens.
class Player {
  public:
    // Builds the seat: token k on yard slot k with token object k, TokenID k + 1.
    Player(PlayerType colour, const std::array<platform::GameObject*, 4>& spawnNodes,
           const std::array<platform::GameObject*, 4>& tokenObjects);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    std::string name;
    std::array<Token, TOKENS_PER_PLAYER> tokens;
    PlayerType playerType;

    // True when the number of finished tokens equals the number the match needs: 1 in either
    // variant, 4 otherwise.
    bool HasWon() const;
    // The first answer other than -1 among the tokens, in token order; -1 if none.
    int GetStepsFromNextEnemy() const;
};

// "Blue", "Green", "Red" or "Yellow".
std::string PlayerName(PlayerType t);
