/*
 * Draws a waiting token towards its yard slot every frame and turns a tap on the slot into a
 * choice of that token. Both stop applying once the token leaves the yard.
 */
#include "match/spawn_node.h"

#include "match/game_manager.h"
#include "match/node.h"
#include "match/token.h"

void SpawnNode::Start() {
    gameManager_ = GameManager::instance.Get().Get();
}

platform::Vector3 SpawnNode::GetPosition() const {
    return transform().position() + offset;
}

void SpawnNode::Update() {
    if (!token || token->tokenStatus != TokenStatus::LOCKED_IN_SPAWN || !token->tokenTransform) {
        return;
    }
    platform::Transform& t = token->tokenTransform->transform;
    // Covers a share of the remaining way: at smoothness 10 and a 0.02 s frame, a fifth.
    t.SetPosition(platform::Vector3::Slerp(t.position(), GetPosition(),
                                           smoothness * device().time.deltaTime));
}

void SpawnNode::Interact() {
    GameManager* gm = gameManager_ ? gameManager_ : GameManager::instance.Get().Get();
    if (!interactable || !gm || !token) return;
    if (!gm->MayChoose(token->tokenType, ChoiceSource::Tap)) return;
    // Cleared before the choice is passed on, so a repeated tap stops at the check above.
    interactable = false;
    gm->ChooseToken(token->tokenType, token->TokenID, ChoiceSource::Tap);
}
