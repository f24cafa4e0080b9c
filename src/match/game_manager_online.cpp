// The match's remote calls. Until the match plays in a room, a call to all members runs on this
// device alone, which is what a room of one would do.
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "platform/device.h"
#include "platform/ui/image.h"
#include "ui/screen_fader.h"

void GameManager::SetMove() {
    if (dice) SetDiceValue(dice->value);
}

void GameManager::SetMoveAutomatically() {
    automaticallyRollAndPlay = false;
    if (dice) SetDiceValueAutomaticallyRPC(dice->value);
}

void GameManager::SetDiceValue(int value) {
    if (playerTime) playerTime->SetFillAmount(1);
    canPlayToken = true;
    actionTaken = false;
    if (dice) dice->value = value;
    BeginTurn();
}

void GameManager::SetDiceValueAutomaticallyRPC(int value) {
    if (playerTime) playerTime->SetFillAmount(1);
    canPlayToken = true;
    playTurnAutomatically = true;
    actionTaken = false;
    if (dice) dice->value = value;
    BeginTurn();
}

void GameManager::BeginTurnToPlayAutomaticallyRPC() {
    playTurnAutomatically = true;
    BeginTurn();
}

void GameManager::AnnounceTokenChoice(const std::string& call, int id) {
    if (call == "IsInteract") {
        IsInteract(id);
    } else {
        onTokenMove(id);
    }
}

void GameManager::LeftRoom() {
    // Offline the match simply returns to the menu through the fader.
    if (fader) {
        fader->FadeTo("MainMenu");
    } else {
        device().scenes.LoadScene("MainMenu");
    }
}
