// What the match shows around the turn engine: seat bars, finishes and the end of the match.
#include "match/game_manager.h"
#include "platform/device.h"

void GameManager::OnTurnPassed() {}

void GameManager::OnTokenReachedHome(Token&) {}

void GameManager::AnnounceFinish(PlayerType) {}

void GameManager::LeftRoom() {}

void GameManager::CountDownVariantTurn() {
    if (IsSecondVariant.Get()) --numberOfTurnsSecondVariant;
}
