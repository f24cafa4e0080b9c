#include "app/robot.h"

#include "match/board_positions.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/node.h"
#include "match/roll_dice_button.h"
#include "match/spawn_node.h"
#include "rules/board_rules.h"

namespace {
// How long the robot reads a panel before it answers.
constexpr double READING_SECONDS = 1.5;
}  // namespace

void Robot::TapOn(platform::GameObject& target) {
    device_.input.PushTapOn(target);
    lastTapFrame_ = device_.time.frameCount;
    ++taps_;
}

bool Robot::PlaysSeat(const GameManager& gm) const {
    return gm.currentPlayer && (allSeats_ || gm.currentPlayer->playerType == gm.mePlayer);
}

Token* Robot::ChooseToken(GameManager& gm) const {
    const int v = gm.dice ? gm.dice->value : 0;
    const PlayerType colour = gm.currentPlayer->playerType;
    const std::vector<rules::TokenAt> board = BoardTokens(gm.players);
    Token* best = nullptr;
    int bestScore = -1;
    // Only what the board marks is a choice, as for a person.
    for (Token& t : gm.currentPlayer->tokens) {
        int score = -1;
        if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
            if (t.originalSpawnNodeComponent && t.originalSpawnNodeComponent->interactable)
                score = 200;
        } else if (t.tokenStatus == TokenStatus::FREE_TO_MOVE) {
            Node* square = t.GetParentNodeComponent();
            if (!square || !square->interactable) continue;
            const int pos = PathPosition(t);
            score = pos;
            if (rules::CapturesOnLanding(colour, pos, v, board)) score += 1000;
        }
        if (score > bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best;
}

void Robot::Tick() {
    if (lastTapFrame_ == device_.time.frameCount) return;  // the last tap is not handled yet
    // While the match stands still (the pause panel, an advert) a player's hands rest too.
    if (device_.time.timeScale == 0) return;
    // Out of the room for a moment: the taps would go nowhere.
    if (platform::net::NetworkClient::Of(device_).IsRejoining()) return;
    GameManager* gm = GameManager::instance.Get().Get();
    if (!gm) return;
    if (gm->variantIntroPanel && gm->variantIntroPanel->activeInHierarchy()) {
        if (platform::GameObject* start = device_.Find("StartVariantButton")) TapOn(*start);
        return;
    }
    // Another seat has finished and the panel asks whether to keep playing: yes, once it has
    // been read, as a player taps it (the die beneath cannot be reached while it shows).
    if (gm->someoneElseWonPanel && gm->someoneElseWonPanel->activeInHierarchy() && !gm->gameOver) {
        if (panelSince_ < 0) panelSince_ = device_.time.time;
        if (device_.time.time - panelSince_ >= READING_SECONDS) {
            if (platform::GameObject* yes = device_.Find("KeepPlayingButton")) TapOn(*yes);
        }
        return;
    }
    panelSince_ = -1;
    if (leaveAfter_ >= 0 && gm->isStarted && !gm->gameOver) {
        if (matchSince_ < 0) matchSince_ = device_.time.time;
        if (device_.time.time - matchSince_ >= leaveAfter_) {
            // As a player leaves: the pause button, then the panel's MENU.
            platform::GameObject* menu = device_.Find("MenuButton");
            platform::GameObject* pause = device_.Find("PauseButton");
            if (menu && menu->activeInHierarchy()) {
                TapOn(*menu);
            } else if (pause && pause->activeInHierarchy()) {
                TapOn(*pause);
            }
            return;
        }
    }
    if (!gm->isStarted || !PlaysSeat(*gm) || !gm->dice) return;
    switch (gm->phase()) {
        case TurnPhase::WaitingForRoll: {
            RollDiceButton* control = gm->Rolldice[static_cast<int>(gm->currentPlayer->playerType)];
            if (control && control->isInteractive) TapOn(control->gameObject());
            return;
        }
        case TurnPhase::Choosing:
            if (Token* t = ChooseToken(*gm); t && t->tokenTransform) TapOn(*t->tokenTransform);
            return;
        case TurnPhase::Rolling:
        case TurnPhase::Moving:
        case TurnPhase::BetweenTurns:
        case TurnPhase::Over:
            return;  // nothing to do by hand
    }
}
