// Automatic play: the token choice of computer seats (and, online, of idle members).
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/node.h"

// Decides whether the current seat moves by itself and picks its token by score, handing the best
// one to PlayWithChosenToken; with no current player nothing happens.
bool GameManager::CurrentSeatPlaysAutomatically() const {
    if (!currentPlayer) return false;
    if (gameMode.Get() == GameMode::vsai) return currentPlayer->playerType != mePlayer;
    if (gameMode.Get() == GameMode::online) return playTurnAutomatically;
    return false;
}

void GameManager::PlayAutomatically() {
    if (!currentPlayer || !dice) return;
    const int v = dice->value;
    Token* best = nullptr;
    for (Token& t : currentPlayer->tokens) {
        // On a 6 a locked token scores 50 and beats a movable one at 25; on a 4 it scores 0 and
        // cannot be picked.
        if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN && v == 6) {
            t.tokenscore = 50;
        } else if (t.tokenStatus == TokenStatus::FREE_TO_MOVE && t.GetParentNodeComponent() &&
                   t.GetParentNodeComponent()->interactable) {
            t.tokenscore = 25;
        } else {
            t.tokenscore = 0;
        }
        // Ties keep the earlier token.
        if (t.tokenscore > 0 && (!best || t.tokenscore > best->tokenscore)) best = &t;
    }
    if (best) PlayWithChosenToken(best);
}
