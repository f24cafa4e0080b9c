#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"

class GameManager;
class Node;
class Token;

// A yard slot: where one token waits until a six brings it onto its colour's start square.
class SpawnNode : public platform::Behaviour {
  public:
    Node* nextNode = nullptr;
    Token* token = nullptr;
    bool interactable = false;
    float smoothness = 10;
    platform::Vector3 offset{0, 3, 0};

    void Start() override;
    void Update() override;
    void OnTap() override { Interact(); }

    platform::Vector3 GetPosition() const;
    // A tap: brings the slot's token into play when the slot is marked and the seat may act.
    void Interact();

  private:
    GameManager* gameManager_ = nullptr;
};
