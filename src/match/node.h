#pragma once

#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/render.h"
#include "rules/board_rules.h"
#include "rules/match_types.h"

class GameManager;
class Token;

// A square of the board: its successor, the turn-off into a home column, whether captures
// happen here, and the tokens standing on it in order of arrival.
class Node : public platform::Behaviour {
  public:
    bool allowsKilling = true;
    bool interactable = false;
    Node* nextNode = nullptr;
    std::vector<Token*> bluePlayers, greenPlayers, redPlayers, yellowPlayers;
    std::vector<Token*> players;
    platform::Vector3 offset{0, 2, 0};
    Node* nextToEntranceNode = nullptr;
    bool isEntrance = false;
    PlayerType affectedPlayerType = PlayerType::BLUE;
    // Which square of the board this is, for the rules that work on positions (set by the
    // board's builder; none on a square made by hand).
    rules::BoardSquare square;
    platform::Prefab stackLayoutTemplate;
    platform::Ref<platform::GameObject> stackLayout;
    float smoothness = 0.2f;
    std::array<float, 15> scaleMultipliers = {0.5f, 0.5f, 0.5f, 0.4f, 0.4f, 0.3f, 0.3f, 0.3f,
                                              0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    platform::MaterialPtr defaultMaterial;
    platform::MaterialPtr highLightMaterial;

    void Start() override;
    void Update() override;
    void OnTap() override { Interact(); }
    void OnPointerOver() override;
    void OnPointerExit() override;

    // The next square for a token of that colour; an ordinary step plays the step sound.
    Node* GetNextNode(PlayerType colour);
    void AddPlayer(Token* token);
    void RemovePlayer(Token* token);
    // The earliest arrival of the first other colour present, in the order blue, green, red,
    // yellow; none if no other colour stands here.
    Token* GetPlayerToKill(const Token* killer) const;
    platform::Vector3 GetPosition() const;
    // The point a passing token hops over when the square is occupied.
    platform::Vector3 GetUpPosition() const;
    bool IsEmpty() const;
    // A tap: moves the current seat's token from here when the square is marked.
    void Interact();
    // Marks or unmarks the squares of the move that starts here.
    void Highlight();
    void Unhighlight();

    std::vector<Token*>& ListOf(PlayerType colour);

  private:
    // The successor for that colour, without a sound.
    Node* NextFor(PlayerType colour) const;
    void MarkPath(bool on);
    void Settle();
    // What a token standing here settled to last: once a frame's step left it exactly where it
    // was (its placement's version unchanged), the same step with the same aims would again, so
    // it is not worked out until something changes.
    struct Settled {
        const platform::Transform* token = nullptr;
        uint64_t version = 0;
        platform::Vector3 target, scale;
        float smoothness = 0;
    };
    void SettleToken(platform::Transform& t, platform::Vector3 target, platform::Vector3 scale,
                     Settled& last) const;

    GameManager* gameManager_ = nullptr;
    std::vector<Settled> settled_;
};
