#include "app/tap_player.h"

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/node.h"
#include "match/roll_dice_button.h"
#include "match/spawn_node.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui/button.h"

namespace {

GameManager* Match() {
    return GameManager::instance.Get().Get();
}

bool LocalTurn(const GameManager& gm) {
    return gm.currentPlayer && gm.currentPlayer->playerType == gm.mePlayer;
}

// Where a person taps to choose a token: the middle of its tap box on the screen, or its yard
// slot or square when the token itself is out of reach there (a taller token in front of it).
std::vector<platform::Vector2> TapPoints(const Token& t) {
    std::vector<platform::Vector2> out;
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return out;
    auto add = [&](const platform::GameObject& o) {
        platform::Vector3 at = o.transform.position();
        if (auto* box = o.GetComponent<platform::BoxCollider>())
            at = o.transform.TransformPoint(box->center);
        const platform::Vector3 s = camera->WorldToScreenPoint(at);
        if (s.z > 0) out.push_back({s.x, s.y});
    };
    if (t.tokenTransform) add(*t.tokenTransform);
    if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN && t.originalSpawnNodeComponent) {
        add(t.originalSpawnNodeComponent->gameObject());
    } else if (Node* square = t.GetParentNodeComponent()) {
        add(square->gameObject());
    }
    return out;
}

bool Marked(const Token& t) {
    if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
        return t.originalSpawnNodeComponent && t.originalSpawnNodeComponent->interactable;
    }
    const Node* square = t.GetParentNodeComponent();
    return t.tokenStatus == TokenStatus::FREE_TO_MOVE && square && square->interactable;
}

}  // namespace

bool TapPlayer::PlayToEnd(int maxFrames, const std::function<void()>& after) {
    for (int i = 0; i < maxFrames && !h_.exited(); ++i) {
        {
            platform::Device::Scope scope(h_.device());
            if (GameManager* gm = Match(); gm && gm->gameOver) return true;
        }
        if (!Act()) return false;
        if (after) {
            platform::Device::Scope scope(h_.device());
            after();
        }
    }
    return false;
}

bool TapPlayer::Act() {
    platform::Device::Scope scope(h_.device());
    GameManager* gm = Match();
    const bool playing = gm && gm->isStarted && !gm->gameOver && !gm->watchingAdRightNow &&
                         gm->dice && !gm->dice->isRolling && !gm->moveInProgress && LocalTurn(*gm);
    if (playing) {
        // A finish announced while the match goes on covers the board: answered when the seat
        // has to play (once the seat has finished, the announcements are left up).
        for (const char* keepOn : {"KeepPlayingButton", "KeepWatchingButton"}) {
            if (h_.device().Find(keepOn)) {
                h_.Tap(keepOn);
                return true;
            }
        }
        const RollDiceButton* control = gm->Rolldice[static_cast<int>(gm->mePlayer)];
        if (gm->waitingForRoll && control && control->isInteractive) return PressRoll();
        if (!gm->waitingForRoll) return ChooseToken();
    }
    h_.Step();
    return true;
}

bool TapPlayer::PressRoll() {
    GameManager* gm = Match();
    platform::GameObject* roll = h_.device().Find("RollDiceButton");
    auto* button = roll ? roll->GetComponent<platform::Button>() : nullptr;
    const std::string turn = "roll " + std::to_string(rolls_ + 1) + " of the local seat: ";
    if (!button || !button->IsInteractable()) {
        failures_.push_back(turn + (button ? "the ROLL button cannot be pressed"
                                           : "there is no ROLL button on the screen"));
        return false;
    }
    h_.Tap("RollDiceButton");
    if (!gm->dice->isRolling) {
        failures_.push_back(turn + "a tap on the ROLL button did not roll");
        return false;
    }
    ++rolls_;
    return true;
}

bool TapPlayer::ChooseToken() {
    GameManager* gm = Match();
    std::vector<platform::Vector2> points;
    for (Token& t : gm->currentPlayer->tokens) {
        if (!Marked(t)) continue;
        for (platform::Vector2 p : TapPoints(t)) points.push_back(p);
    }
    if (points.empty()) {
        h_.Step();  // the engine is still deciding (a pass, a single token moving by itself)
        return true;
    }
    // A tap that finds nothing to move tries the next place; each is the place of a marked token.
    h_.TapAt(points[missedTaps_ % points.size()]);
    if (gm->moveInProgress || gm->waitingForRoll) {
        ++choices_;
        missedTaps_ = 0;
        return true;
    }
    if (++missedTaps_ > 3 * static_cast<int>(points.size())) {
        failures_.push_back("no tap on a marked token of the local seat moved it");
        return false;
    }
    return true;
}
