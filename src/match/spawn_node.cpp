/*
 * Keeps a locked token gliding toward its yard slot and turns a tap on the slot into a move.
 * Update only places the token, while Interact checks the slot's mark, the game mode and whose
 * turn it is. It then plays the token directly, or in the remaining modes announces the choice by
 * TokenID.
 */
#include "match/spawn_node.h"

#include "match/game_manager.h"
#include "match/node.h"
#include "match/token.h"

void SpawnNode::Start() { gameManager_ = GameManager::instance.Get().Get(); }

platform::Vector3 SpawnNode::GetPosition() const { return transform().position() + offset; }

void SpawnNode::Update() {
    if (!token || token->tokenStatus != TokenStatus::LOCKED_IN_SPAWN || !token->tokenTransform) {
        return;
    }
    platform::Transform& t = token->tokenTransform->transform;
    // The factor is smoothness times the frame time: at 10 and 0.02 s the token covers a fifth of
    // the way left, so it slows down as it nears the slot.
    t.SetPosition(platform::Vector3::Slerp(t.position(), GetPosition(),
                                           smoothness * device().time.deltaTime));
}

void SpawnNode::Interact() {
    GameManager* gm = gameManager_ ? gameManager_ : GameManager::instance.Get().Get();
    if (!interactable || !gm || !token) return;
    const GameMode mode = GameManager::gameMode.Get();
    const bool localTurn = gm->currentPlayer && gm->currentPlayer->playerType == gm->mePlayer;
    if (mode == GameMode::local) {
        // Cleared before the move is played, so a second tap ends at the check above until the
        // slot is marked again.
        interactable = false;
        gm->PlayWithChosenToken(token);
    } else if (mode == GameMode::vsai) {
        if (!localTurn) return;
        interactable = false;
        gm->PlayWithChosenToken(token);
    } else if (localTurn) {
        interactable = false;
        gm->AnnounceTokenChoice("IsInteract", token->TokenID);
    }
}
