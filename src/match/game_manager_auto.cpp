// Automatic play: the token choice of computer seats (and, online, of idle members).
#include "match/board_positions.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "rules/board_rules.h"

bool GameManager::CurrentSeatPlaysAutomatically() const {
    if (!currentPlayer || replaying.Get()) return false;
    if (gameMode.Get() == GameMode::vsai) return currentPlayer->playerType != mePlayer;
    if (gameMode.Get() == GameMode::online) return playTurnAutomatically;
    return false;
}

void GameManager::PlayAutomatically() {
    if (!currentPlayer || !dice) return;
    // Bring a token out on a six, otherwise move the first token that can: the same board gives
    // the same choice on every device of a room.
    const auto movable = rules::MovableTokens(SeatPositions(*currentPlayer), dice->value);
    Token* best = nullptr;
    for (int k = 0; k < TOKENS_PER_PLAYER; ++k) {
        Token& t = currentPlayer->tokens[k];
        t.tokenscore = 0;
        if (movable[k] && t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) t.tokenscore = 50;
        if (movable[k] && t.tokenStatus == TokenStatus::FREE_TO_MOVE) t.tokenscore = 25;
        // Ties keep the earlier token.
        if (t.tokenscore > 0 && (!best || t.tokenscore > best->tokenscore)) best = &t;
    }
    if (best) ChooseToken(currentPlayer->playerType, best->TokenID, ChoiceSource::Automatic);
}
