// The match's remote calls.
#include "match/game_manager.h"

void GameManager::AnnounceTokenChoice(const std::string& call, int id) {
    // Without a room every member is this device: the call to all runs here.
    if (call == "IsInteract") {
        IsInteract(id);
    } else {
        onTokenMove(id);
    }
}
