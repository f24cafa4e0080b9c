/*
 * Sets up a seat's four tokens and answers questions about the seat by scanning them in order;
 * nothing is cached, so the answers follow the tokens' current state.
 */
#include "match/player.h"

#include "match/game_manager.h"

std::string PlayerName(PlayerType t) {
    switch (t) {
        case PlayerType::BLUE:
            return "Blue";
        case PlayerType::GREEN:
            return "Green";
        case PlayerType::RED:
            return "Red";
        case PlayerType::YELLOW:
            return "Yellow";
    }
    return "";
}

Player::Player(PlayerType colour, const std::array<platform::GameObject*, 4>& spawnNodes,
               const std::array<platform::GameObject*, 4>& tokenObjects)
    : name(PlayerName(colour)), playerType(colour) {
    for (int k = 0; k < TOKENS_PER_PLAYER; ++k) {
        tokens[k].Create(colour, spawnNodes[k], tokenObjects[k]);
        // IDs start at 1 while the array starts at 0: TokenID 3 is tokens[2].
        tokens[k].TokenID = k + 1;
    }
}

bool Player::HasWon() const {
    int home = 0;
    for (const Token& t : tokens) {
        if (t.tokenStatus == TokenStatus::WON) ++home;
    }
    const bool variant = GameManager::IsFirstVariant.Get() || GameManager::IsSecondVariant.Get();
    // Tests equality, not a minimum: in a variant, a second finished token makes this false again.
    return home == (variant ? 1 : TOKENS_PER_PLAYER);
}

int Player::GetStepsFromNextEnemy() const {
    for (const Token& t : tokens) {
        // The first token with an answer wins, not the nearest enemy: answers of 5 and then 2 give
        // 5.
        if (int d = t.GetStepsFromNextEnemy(); d != -1) return d;
    }
    return -1;
}
