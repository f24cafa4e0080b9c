#pragma once

#include "platform/game_object.h"
#include "platform/math.h"
#include "rules/match_types.h"

class Node;
class SpawnNode;
class TokenComponent;
class TokenHop;

// One token of a seat: the record that the rules work on. It stands on its yard slot while
// LOCKED_IN_SPAWN and is listed by exactly one square otherwise (except while it moves).
class Token {
  public:
    Token() = default;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    platform::GameObject* tokenTransform = nullptr;
    PlayerType tokenType = PlayerType::BLUE;
    platform::GameObject* originalSpawnNode = nullptr;
    SpawnNode* originalSpawnNodeComponent = nullptr;
    platform::GameObject* parentNode = nullptr;
    platform::Vector3 originalScale = platform::Vector3::One();
    TokenComponent* tokenComponent = nullptr;
    TokenStatus tokenStatus = TokenStatus::LOCKED_IN_SPAWN;
    int TokenID = 0;
    float tokenscore = 0;

    // Builds the record on its yard slot with its token object: the slot's token becomes this
    // one, the object stands on the slot with no rotation, and the two are linked both ways.
    void Create(PlayerType colour, platform::GameObject* spawnNode,
                platform::GameObject* tokenObject);
    // Brought into play: FREE_TO_MOVE, belonging to the colour's start square (the caller adds it
    // to that square).
    void Spawn();
    // Back to its yard slot, LOCKED_IN_SPAWN.
    void Despawn();
    // A step of a move starts towards target: the token's model hops there as the move carries
    // the token (nothing changes where the token itself goes).
    void BeginStep(platform::Vector3 target);
    // The token's hop, if its object has one.
    TokenHop* Hop() const;
    void SetParentNode(platform::GameObject* node) { parentNode = node; }
    // The square the token stands on; none while it is in its yard.
    Node* GetParentNodeComponent() const;
    bool IsColliding() const;
    // Acts as a tap on whatever carries the token's move: its yard slot or its square.
    void Interact();
    // Marks or unmarks the path of the move from the token's square.
    void Highlight();
    void Unhighlight();
    // Distance 1..6 to the nearest square ahead holding another colour's token, or -1.
    int GetStepsFromNextEnemy() const;
};
