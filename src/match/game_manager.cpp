/*
 * Registers the scene's match controller as the shared instance, and keeps the turn index and seat
 * lookup. A second controller is refused, and destroying it leaves the first one registered.
 */
#include "match/game_manager.h"

#include "platform/device.h"

GameManager::GameManager() = default;

void GameManager::Awake() {
    if (instance.Get()) {
        Debug::LogError("More than one GameManager in the scene");
        return;
    }
    instance = platform::Ref<GameManager>(this);
    playersLeftToWin = NumberOfPlayers.Get();
}

void GameManager::OnDestroy() {
    if (instance.Get() == this) instance = platform::Ref<GameManager>();
}

// With 4 seats, 3 is kept, while 4 and -1 both become 0.
void GameManager::SetCurrentPlayerIndex(int value) {
    currentPlayerIndex_ = (value < 0 || value >= NumberOfPlayers.Get()) ? 0 : value;
}

std::shared_ptr<Player> GameManager::GetPlayerFromPlayerType(PlayerType t) const {
    for (const auto& p : players) {
        if (p->playerType == t) return p;
    }
    return nullptr;
}
