/*
 * Keeps a token's record in step with its object, its yard slot and its square. The status decides
 * which of the two carries the token: in the yard, taps go to the slot; on the board, taps and
 * path marks go to the square found through parentNode. Create must run first, since it sets the
 * links that the other methods follow. Hop animation is optional, and each use of it tolerates an
 * object without one.
 */
#include "match/token.h"

#include "match/node.h"
#include "match/spawn_node.h"
#include "match/token_component.h"
#include "match/token_hop.h"

using platform::GameObject;

void Token::Create(PlayerType colour, GameObject* spawnNode, GameObject* tokenObject) {
    tokenType = colour;
    originalSpawnNode = spawnNode;
    originalSpawnNodeComponent = spawnNode->GetComponent<SpawnNode>();
    // The slot reaches its token through this link, both to ease it into place and to answer a
    // tap.
    if (originalSpawnNodeComponent) originalSpawnNodeComponent->token = this;
    tokenTransform = tokenObject;
    parentNode = spawnNode;
    if (originalSpawnNodeComponent) {
        tokenObject->transform.SetPosition(originalSpawnNodeComponent->GetPosition());
    }
    tokenObject->transform.SetRotation(platform::Quaternion::Identity());
    tokenStatus = TokenStatus::LOCKED_IN_SPAWN;
    // Taken from the object as it is handed over, before play can rescale it.
    originalScale = tokenObject->transform.localScale;
    tokenComponent = tokenObject->GetComponent<TokenComponent>();
    if (tokenComponent) tokenComponent->tokenInstance = this;
    if (TokenHop* hop = Hop()) {
        // The board under the token: where its squares stand.
        const GameObject* square =
            originalSpawnNodeComponent && originalSpawnNodeComponent->nextNode
                ? &originalSpawnNodeComponent->nextNode->gameObject()
                : spawnNode;
        // The ground height comes from the start square when the slot has one, as the slot itself
        // may stand at another height.
        hop->groundY = square->transform.position().y;
        // Cancel records the present position and lays the shadow at groundY, so it has to follow
        // both being set.
        hop->Cancel();
    }
}

void Token::Spawn() {
    // Leaving LOCKED_IN_SPAWN also ends the slot's pull on the token in SpawnNode::Update.
    tokenStatus = TokenStatus::FREE_TO_MOVE;
    if (originalSpawnNodeComponent && originalSpawnNodeComponent->nextNode) {
        parentNode = &originalSpawnNodeComponent->nextNode->gameObject();
        // Out of the yard with a hop onto the start square, which settles it into place.
        BeginStep(originalSpawnNodeComponent->nextNode->GetPosition());
    }
}

void Token::Despawn() {
    if (originalSpawnNodeComponent) {
        tokenTransform->transform.SetPosition(originalSpawnNodeComponent->GetPosition());
    }
    tokenTransform->transform.SetRotation(platform::Quaternion::Identity());
    tokenStatus = TokenStatus::LOCKED_IN_SPAWN;
    parentNode = originalSpawnNode;
    // Comes after the object has been put back, so that the hop takes the yard place as its
    // resting point rather than gliding from the square.
    if (TokenHop* hop = Hop()) hop->Cancel();
}

void Token::BeginStep(platform::Vector3 target) {
    if (TokenHop* hop = Hop()) hop->Begin(target);
}

TokenHop* Token::Hop() const {
    return tokenTransform ? tokenTransform->GetComponent<TokenHop>() : nullptr;
}

Node* Token::GetParentNodeComponent() const {
    // In the yard parentNode is the slot's object, not a square, so the status is checked first.
    if (tokenStatus == TokenStatus::LOCKED_IN_SPAWN || !parentNode) return nullptr;
    return parentNode->GetComponent<Node>();
}

bool Token::IsColliding() const {
    return tokenComponent && tokenComponent->isColliding;
}

void Token::Interact() {
    if (tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
        if (originalSpawnNodeComponent && originalSpawnNodeComponent->interactable) {
            // The slot checks for itself whether the seat may choose.
            originalSpawnNodeComponent->Interact();
        }
    } else if (tokenStatus == TokenStatus::FREE_TO_MOVE) {
        if (Node* n = GetParentNodeComponent(); n && n->interactable) n->Interact();
    }
}

void Token::Highlight() {
    if (tokenStatus != TokenStatus::FREE_TO_MOVE) return;
    if (Node* n = GetParentNodeComponent(); n && n->interactable) n->Highlight();
}

void Token::Unhighlight() {
    if (tokenStatus != TokenStatus::FREE_TO_MOVE) return;
    if (Node* n = GetParentNodeComponent(); n && n->interactable) n->Unhighlight();
}

// Walks up to six squares and returns at the first one holding another colour. With such a token
// three squares ahead the result is 3; with none in reach, or the token still in the yard, it is
// -1.
int Token::GetStepsFromNextEnemy() const {
    const Node* n = GetParentNodeComponent();
    if (tokenStatus != TokenStatus::FREE_TO_MOVE || !n) return -1;
    for (int d = 1; d <= 6; ++d) {
        n = n->nextNode;  // the plain successor: the walk never turns into a home column
        if (!n) return -1;
        for (const Token* t : n->players) {
            // Tokens of the same colour are passed over and do not stop the walk.
            if (t->tokenType != tokenType) return d;
        }
    }
    return -1;
}
