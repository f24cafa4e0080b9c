/*
 * Holds the tokens standing on one square, arranges them, lights up the move that would start
 * there and turns a tap into a token choice. A token is kept in two lists, players for its place
 * in the stack and one by colour for choices and captures, and AddPlayer and RemovePlayer keep the
 * two in step. Update eases the tokens towards their places frame by frame. Pointer events and
 * taps ask the GameManager whose turn it is, and the path follows its dice value.
 */
#include "match/node.h"

#include <algorithm>

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/token.h"
#include "services/game_audio.h"

using platform::Vector3;

void Node::Start() {
    gameManager_ = GameManager::instance.Get().Get();
    // The material to go back to when a mark is taken off, so it has to be read before the square
    // is first highlighted.
    if (auto* r = gameObject().GetComponent<platform::MeshRenderer>())
        defaultMaterial = r->material;
}

std::vector<Token*>& Node::ListOf(PlayerType colour) {
    switch (colour) {
        case PlayerType::BLUE:
            return bluePlayers;
        case PlayerType::GREEN:
            return greenPlayers;
        case PlayerType::RED:
            return redPlayers;
        case PlayerType::YELLOW:
            break;
    }
    // Yellow is returned after the switch so that every path returns a list. It is the live list:
    // changes through the reference change the square.
    return yellowPlayers;
}

// At an entrance the affected colour turns off into its home column while the others go on along
// the track. The result may be null where a path ends.
Node* Node::NextFor(PlayerType colour) const {
    if (isEntrance && colour == affectedPlayerType) return nextToEntranceNode;
    return nextNode;
}

Node* Node::GetNextNode(PlayerType colour) {
    if (isEntrance && colour == affectedPlayerType) return nextToEntranceNode;
    // The sound makes this a call for a step really taken; looking ahead along a path uses
    // NextFor, which is silent.
    if (GameAudio* audio = GameAudio::instance.Get().Get()) audio->PlayerMovePlay();
    return nextNode;
}

void Node::AddPlayer(Token* token) {
    token->SetParentNode(&gameObject());
    players.push_back(token);
    // Built when the second token arrives; a third finds it in place and shares it.
    if (players.size() == 2 && !stackLayout) {
        // A stack's places: a lone token stands on the square itself. The layout hangs under the
        // square, so that it turns with the board.
        stackLayout.Reset(device().Instantiate(stackLayoutTemplate, GetPosition(),
                                               transform().rotation(), &transform()));
    }
    ListOf(token->tokenType).push_back(token);
}

void Node::RemovePlayer(Token* token) {
    std::erase(players, token);
    // Checked after the token has gone from players: from three to two the layout stays, from two
    // to one it is destroyed.
    if (players.size() < 2 && stackLayout) {
        device().Destroy(stackLayout.Get());
        stackLayout.Reset(nullptr);
    }
    // The list is found by the token's colour, which must therefore be the same as when it was
    // added.
    std::erase(ListOf(token->tokenType), token);
}

Token* Node::GetPlayerToKill(const Token* killer) const {
    // Indexed by the numeric value of PlayerType, so this order must match the enum's. Which
    // colour is tried first is decided by ALL_COLOURS.
    const std::vector<Token*>* lists[] = {&bluePlayers, &greenPlayers, &redPlayers, &yellowPlayers};
    for (PlayerType colour : ALL_COLOURS) {
        if (colour == killer->tokenType) continue;
        const auto& list = *lists[static_cast<int>(colour)];
        if (!list.empty()) return list.front();
    }
    return nullptr;
}

// The offset is added along the world axes. With the default of 2 upwards a token rests 2 above
// the square, and GetUpPosition lies 4 above it.
Vector3 Node::GetPosition() const {
    return transform().position() + offset;
}

Vector3 Node::GetUpPosition() const {
    return transform().position() + offset * 2.0f;
}

bool Node::IsEmpty() const {
    return bluePlayers.empty() && greenPlayers.empty() && redPlayers.empty() &&
           yellowPlayers.empty();
}

void Node::Interact() {
    if (!interactable) return;
    GameManager* gm = gameManager_ ? gameManager_ : GameManager::instance.Get().Get();
    if (!gm || !gm->currentPlayer) return;
    const PlayerType current = gm->currentPlayer->playerType;
    if (!gm->MayChoose(current, ChoiceSource::Tap)) return;
    // Done before the choice is made: unmarking walks the path again from the current seat and
    // dice value, and the choice may change both.
    Unhighlight();
    // The square moves the first of the current seat's tokens on it.
    const auto& mine = ListOf(current);
    if (mine.empty()) return;
    gm->ChooseToken(current, mine.front()->TokenID, ChoiceSource::Tap);
}

void Node::MarkPath(bool on) {
    if (!interactable) return;
    GameManager* gm = gameManager_ ? gameManager_ : GameManager::instance.Get().Get();
    if (!gm || !gm->currentPlayer || !gm->dice) return;
    const PlayerType colour = gm->currentPlayer->playerType;
    Node* n = this;
    // Counts this square as well: a dice value of 3 marks four squares, this one and the next
    // three, or fewer where the path ends.
    for (int i = 0; i <= gm->dice->value && n; ++i) {
        if (auto* r = n->gameObject().GetComponent<platform::MeshRenderer>()) {
            // The renderer is on only while marked, so unmarking hides the square's mesh as well
            // as restoring its material.
            r->enabled = on;
            r->material = on ? n->highLightMaterial : n->defaultMaterial;
        }
        n = n->NextFor(colour);
    }
}

void Node::Highlight() {
    MarkPath(true);
}

void Node::Unhighlight() {
    MarkPath(false);
}

void Node::OnPointerOver() {
    GameManager* gm = gameManager_;
    if (!gm || !gm->isStarted || !gm->currentPlayer) return;
    // Online only the local seat's turn shows a path; in pass-and-play every seat's turn does.
    if (gm->currentPlayer->playerType == gm->mePlayer ||
        GameManager::gameMode.Get() == GameMode::local) {
        Highlight();
    }
}

void Node::OnPointerExit() {
    GameManager* gm = gameManager_;
    if (!gm || !gm->isStarted || !gm->currentPlayer) return;
    if (gm->currentPlayer->playerType == gm->mePlayer ||
        GameManager::gameMode.Get() == GameMode::local) {
        Unhighlight();
    }
}

void Node::Update() {
    Settle();
}

void Node::Settle() {
    const size_t k = players.size();
    if (k == 0) return;
    // Grows but does not shrink. An entry belongs to a place in the stack, not to a token, which
    // is why SettleToken also compares the token.
    if (settled_.size() < k) settled_.resize(k);
    if (k == 1) {
        SettleToken(players[0]->tokenTransform->transform, GetPosition(), players[0]->originalScale,
                    settled_[0]);
        return;
    }
    // Child k - 2 of the layout holds the places for k tokens: five tokens use child 3 and scale
    // 0.4. From 16 tokens on, the last entry, 14, serves them all.
    const size_t layoutIndex = std::min(k - 2, scaleMultipliers.size() - 1);
    platform::Transform* layout =
        stackLayout ? stackLayout->transform.GetChild(static_cast<int>(layoutIndex)) : nullptr;
    for (size_t i = 0; i < k; ++i) {
        platform::Transform* point = layout ? layout->GetChild(static_cast<int>(i)) : nullptr;
        SettleToken(players[i]->tokenTransform->transform,
                    point ? point->position() : GetPosition(),
                    players[i]->originalScale * scaleMultipliers[layoutIndex], settled_[i]);
    }
}

void Node::SettleToken(platform::Transform& t, Vector3 target, Vector3 scale, Settled& last) const {
    const uint64_t version = t.WorldVersion();
    if (last.token == &t && last.version == version && last.target == target &&
        last.scale == scale && last.smoothness == smoothness) {
        return;
    }
    t.localScale = Vector3::Slerp(t.localScale, scale, smoothness);
    Vector3 p = t.position();
    // Covers a share of the remaining way on each call: at 0.2 a gap of 10 shrinks to 8, then to
    // 6.4.
    t.SetPosition(p + (target - p) * smoothness);
    // The version was read before both writes, so an equal one means neither changed the placement
    // and the step can be skipped next time. Otherwise the cleared token forces the next call to
    // work it out again.
    if (t.WorldVersion() == version) {
        last = {&t, version, target, scale, smoothness};
    } else {
        last.token = nullptr;
    }
}
