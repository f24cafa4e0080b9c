/*
 * Plays a match by queuing taps on the device's input, at most one per tick. Each Tick reads the
 * match afresh: it first dismisses the variant intro, then waits until a seat it plays is on turn
 * and nothing is moving, and taps the roll control or the chosen token. The only guard it keeps
 * between ticks is the frame of its last tap.
 */
#include "app/robot.h"

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/node.h"
#include "match/roll_dice_button.h"
#include "match/spawn_node.h"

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
    Token* best = nullptr;
    int bestScore = -1;
    for (Token& t : gm.currentPlayer->tokens) {
        int score = -1;
        if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
            // A flat 200 sets this against plain moves, which score their path position, and
            // captures, which add 1000.
            if (t.originalSpawnNodeComponent && t.originalSpawnNodeComponent->interactable) score = 200;
        } else if (t.tokenStatus == TokenStatus::FREE_TO_MOVE) {
            Node* square = t.GetParentNodeComponent();
            if (!square || !square->interactable) continue;
            // Walk the move without sound to see where it lands.
            Node* n = square;
            for (int i = 0; i < v && n; ++i) {
                // Only the entrance's own colour turns off the track. If the path ends early, n is
                // null and no capture counts.
                n = (n->isEntrance && colour == n->affectedPlayerType) ? n->nextToEntranceNode : n->nextNode;
            }
            score = MatchRecord::PathPosition(t);
            if (n && n->allowsKilling && n->GetPlayerToKill(&t)) score += 1000;
        }
        // Strictly greater, so the first token wins a tie and a score of -1 is never picked.
        if (score > bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best;
}

void Robot::Tick() {
    if (lastTapFrame_ == device_.time.frameCount) return;  // the last tap is not handled yet
    GameManager* gm = GameManager::instance.Get().Get();
    if (!gm) return;
    if (gm->variantIntroPanel && gm->variantIntroPanel->activeInHierarchy()) {
        if (platform::GameObject* start = device_.Find("StartVariantButton")) TapOn(*start);
        return;
    }
    if (!gm->isStarted || gm->gameOver || !PlaysSeat(*gm) || !gm->dice) return;
    if (gm->dice->isRolling || gm->moveInProgress) return;
    const int seat = static_cast<int>(gm->currentPlayer->playerType);
    RollDiceButton* control = gm->Rolldice[seat];
    if (gm->waitingForRoll) {
        if (control && control->isInteractive) TapOn(control->gameObject());
        return;
    }
    if (Token* t = ChooseToken(*gm); t && t->tokenTransform) TapOn(*t->tokenTransform);
}
