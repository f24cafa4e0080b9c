// The turn engine: moves, captures, tokens reaching home and passing the turn.
#include <algorithm>

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/node.h"
#include "match/spawn_node.h"
#include "match/token_component.h"
#include "platform/device.h"
#include "platform/render.h"
#include "services/audio_manager.h"
#include "services/game_audio.h"

using platform::NextFrame;
using platform::Vector3;
using platform::net::NetworkClient;

namespace {

// Moves a transform by a fraction of its remaining way, the fraction capped at the whole way.
void Approach(platform::Transform& t, Vector3 target, float fraction) {
    Vector3 p = t.position();
    t.SetPosition(p + (target - p) * std::min(fraction, 1.0f));
}

bool HoldsOtherColour(const Node& square, PlayerType colour) {
    return std::any_of(square.players.begin(), square.players.end(),
                       [colour](const Token* t) { return t->tokenType != colour; });
}

}  // namespace

void GameManager::PlayStepSound() {
    if (GameAudio* audio = GameAudio::instance.Get().Get()) audio->PlayerMovePlay();
}

void GameManager::PlayCue(int cue) {
    if (AudioManager* m = AudioManager::instance()) m->PlayOneShotAudio(cue);
}

const char* ToString(TurnPhase phase) {
    switch (phase) {
        case TurnPhase::WaitingForRoll:
            return "waiting for a roll";
        case TurnPhase::Rolling:
            return "rolling";
        case TurnPhase::Choosing:
            return "choosing";
        case TurnPhase::Moving:
            return "moving";
        case TurnPhase::BetweenTurns:
            return "between turns";
        case TurnPhase::Over:
            return "over";
    }
    return "?";
}

const char* CallName(ChoiceCall call) {
    return call == ChoiceCall::FromYard ? "IsInteract" : "onTokenMove";
}

bool GameManager::OffersAChoice() const {
    if (!currentPlayer) return false;
    for (const Token& t : currentPlayer->tokens) {
        if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
            if (t.originalSpawnNodeComponent && t.originalSpawnNodeComponent->interactable)
                return true;
        } else if (t.tokenStatus == TokenStatus::FREE_TO_MOVE) {
            if (const Node* square = t.GetParentNodeComponent(); square && square->interactable)
                return true;
        }
    }
    return false;
}

TurnPhase GameManager::PhaseOfFlags() const {
    if (gameOver) return TurnPhase::Over;
    if (moveInProgress) return TurnPhase::Moving;
    if (dice && dice->isRolling) return TurnPhase::Rolling;
    if (OffersAChoice()) return TurnPhase::Choosing;
    return waitingForRoll ? TurnPhase::WaitingForRoll : TurnPhase::BetweenTurns;
}

void GameManager::EnterPhase(TurnPhase next) {
    if (phase_ == TurnPhase::Over) return;
    if (next != TurnPhase::Over) {
        // Online the die can be rolled for a seat, or a value evaluated, while a move runs here.
        if (moveInProgress) {
            next = TurnPhase::Moving;
        } else if (dice && dice->isRolling) {
            next = TurnPhase::Rolling;
        }
    }
    phase_ = next;
}

void GameManager::OnRollStarted() {
    waitingForRoll = false;
    rollStartedAt_ = rollsPlayed_;
    EnterPhase(TurnPhase::Rolling);
}

void GameManager::OnRollFinished(int value) {
    if (dice) dice->value = value;
    EnterPhase(TurnPhase::BetweenTurns);
    if (gameMode.Get() != GameMode::online) {
        BeginTurn();
    } else {
        if (automaticallyRollAndPlay) {
            SetMoveAutomatically();
        } else {
            SetMove();
        }
        PlayRoomInputs();  // what waited for the die to land
    }
}

void GameManager::OnRoomRollFinished(int value) {
    if (dice) dice->value = value;
    EnterPhase(TurnPhase::BetweenTurns);
    landedForRoll_ = rollStartedAt_;
    automaticallyRollAndPlay = false;
    PlayRoomInputs();  // what waited for the die to land, the value first
}

bool GameManager::SeatMayRoll(PlayerType seat) const {
    // Online another member's roll is heard of only when its value arrives, so the flag stays
    // up here through that member's whole turn; its control looks ready all the while.
    if (gameMode.Get() == GameMode::online && NetworkClient::Of(device()).IsRejoining())
        return false;  // out of the room for now: the host's clock rolls if it must
    return !replaying.Get() && !gameOver && didVariantGameStart && currentPlayer &&
           currentPlayer->playerType == seat && waitingForRoll && dice && !dice->isRolling;
}

bool GameManager::RollsByHand(PlayerType seat) const {
    return gameMode.Get() == GameMode::local || seat == mePlayer;
}

bool GameManager::RollsByItself(PlayerType seat) const {
    return gameMode.Get() == GameMode::vsai && seat != mePlayer;
}

bool GameManager::MayChoose(PlayerType seat, ChoiceSource source) const {
    if (!currentPlayer || currentPlayer->playerType != seat) return false;
    switch (source) {
        case ChoiceSource::Tap:
            // During a replay the record makes every choice; online one choice goes out per
            // value, and none while this device is out of the room.
            if (gameMode.Get() == GameMode::online &&
                (choiceAnnounced_ || NetworkClient::Of(device()).IsRejoining())) {
                return false;
            }
            return !replaying.Get() && RollsByHand(seat);
        case ChoiceSource::Room:
        case ChoiceSource::Automatic:
            return true;
    }
    return false;
}

Token* GameManager::TokenOf(PlayerType seat, int tokenId) const {
    const std::shared_ptr<Player> player = GetPlayerFromPlayerType(seat);
    if (!player) return nullptr;
    for (Token& t : player->tokens) {
        if (t.TokenID == tokenId) return &t;
    }
    return nullptr;
}

bool GameManager::ChooseToken(PlayerType seat, int tokenId, ChoiceSource source) {
    if (!MayChoose(seat, source)) return false;
    Token* token = TokenOf(seat, tokenId);
    if (!token) return false;  // an id the seat does not have starts nothing
    if (source == ChoiceSource::Tap && gameMode.Get() == GameMode::online) {
        // Every member moves the token when the announcement reaches it, this device included.
        AnnounceTokenChoice(token->tokenStatus == TokenStatus::LOCKED_IN_SPAWN
                                ? ChoiceCall::FromYard
                                : ChoiceCall::OnBoard,
                            tokenId);
        return true;
    }
    PlayWithChosenToken(token);
    return true;
}

void GameManager::BeginTurn() {
    if (!currentPlayer || !dice) return;
    const int v = dice->value;
    const PlayerType colour = currentPlayer->playerType;
    MatchRecord::Roll(colour, v);
    int movable = 0;
    for (Token& t : currentPlayer->tokens) {
        if (t.tokenStatus == TokenStatus::FREE_TO_MOVE) {
            Node* square = t.GetParentNodeComponent();
            Node* n = square;
            for (int i = 0; i < v && n; ++i) n = n->GetNextNode(colour);
            if (square && n) {
                square->interactable = true;
                if (t.tokenComponent) t.tokenComponent->SetMarkers(true);
                ++movable;
            }
        } else if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN && v == 6) {
            if (t.originalSpawnNodeComponent) t.originalSpawnNodeComponent->interactable = true;
            if (t.tokenComponent) {
                t.tokenComponent->SetMarkers(true);
                if (gameMode.Get() == GameMode::online || colour == mePlayer) {
                    t.tokenComponent->SetTokenAnimator(true);
                }
            }
            ++movable;
        }
    }
    if (movable == 0) {
        MatchRecord::Pass(colour);
        currentPlayer = GetNextPlayer();
        waitingForRoll = true;
        EnterPhase(TurnPhase::WaitingForRoll);
        OnTurnPassed();
        if (gameMode.Get() == GameMode::online) playTurnAutomatically = false;
        return;
    }
    EnterPhase(TurnPhase::Choosing);
    if (CurrentSeatPlaysAutomatically()) {
        PlayAutomatically();
    } else if (movable == 1) {
        for (Token& t : currentPlayer->tokens) {
            const bool onBoard = t.tokenStatus == TokenStatus::FREE_TO_MOVE &&
                                 t.GetParentNodeComponent() &&
                                 t.GetParentNodeComponent()->interactable;
            const bool inYard = t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN && v == 6;
            if (onBoard || inYard) {
                ChooseToken(colour, t.TokenID, ChoiceSource::Automatic);
                break;
            }
        }
    }
    if (gameMode.Get() == GameMode::online) playTurnAutomatically = false;
}

void GameManager::PlayWithChosenToken(Token* token) {
    if (!token || !currentPlayer) return;
    // One move at a time: a second tap, or an automatic move crossing a tap, is refused.
    if (moveInProgress) {
        Debug::Log("A move is already running; the second one is ignored");
        return;
    }
    StartCoroutine(MoveRoutine(token));
}

void GameManager::OnTurnPassed() {
    ++turnsPassed_;
    // The six hint belongs to the turn of the six; a six that moved nothing must not leave it up.
    if (tutorialHint2) tutorialHint2->SetActive(false);
    HighlightCurrentSeat();
    ShowTutorial1IfFirstTurn();
}

void GameManager::onTokenSelect(int id) {
    const int index = CurrentPlayerIndex();
    if (index < 0 || index >= static_cast<int>(players.size())) return;
    for (Token& t : players[index]->tokens) {
        if (t.TokenID == id) {
            t.Interact();
            return;
        }
    }
}

void GameManager::ResetInteractables() {
    if (!currentPlayer) return;
    for (Token& t : currentPlayer->tokens) {
        if (t.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
            if (t.originalSpawnNodeComponent) t.originalSpawnNodeComponent->interactable = false;
        } else if (t.tokenStatus == TokenStatus::FREE_TO_MOVE) {
            if (Node* n = t.GetParentNodeComponent()) n->interactable = false;
        } else {
            continue;
        }
        if (t.tokenComponent) t.tokenComponent->SetMarkers(false);
    }
}

std::shared_ptr<Player> GameManager::GetNextPlayer() {
    if (players.empty()) {
        LeftRoom();
        return nullptr;
    }
    // At most one lap: the match ends before every seat has won.
    const int seats = static_cast<int>(players.size());
    int index = CurrentPlayerIndex();
    for (int tries = 0; tries < seats; ++tries) {
        SetCurrentPlayerIndex(CurrentPlayerIndex() + 1);
        index = CurrentPlayerIndex();
        if (index >= seats) {
            SetCurrentPlayerIndex(0);
            index = 0;
        }
        if (!players[index]->HasWon()) break;
    }
    if (players[index]->playerType == mePlayer) CountDownVariantTurn();
    return players[index];
}

bool GameManager::GameIsOver() const {
    const int won = static_cast<int>(
        std::count_if(players.begin(), players.end(), [](const auto& p) { return p->HasWon(); }));
    return won + 1 == NumberOfPlayers.Get();
}

platform::Routine GameManager::MoveRoutine(Token* token) {
    std::shared_ptr<Player> seat = currentPlayer;  // the seat keeps its tokens alive
    const PlayerType colour = token->tokenType;
    platform::Transform& body = token->tokenTransform->transform;
    // Cleared however the routine ends, also when it is stopped with its scene; every end of a
    // move that the routine reaches itself also moves the phase on (FinishMove).
    // A move that ends plays what waited for it (FinishMove), which can start the next move
    // before this routine has returned: the flag then belongs to that move and stays up.
    struct MoveFlag {
        GameManager& gm;
        const uint64_t move;
        explicit MoveFlag(GameManager& g) : gm(g), move(++g.movesStarted_) {
            gm.moveInProgress = true;
        }
        ~MoveFlag() {
            if (gm.movesStarted_ == move) gm.moveInProgress = false;
        }
    } moving(*this);
    EnterPhase(TurnPhase::Moving);
    const int from = MatchRecord::PathPosition(*token);
    std::vector<const Token*> captured;

    if (tutorialHint2) tutorialHint2->SetActive(false);
    for (Token& t : seat->tokens) {
        if (t.tokenComponent) t.tokenComponent->SetTokenAnimator(false);
    }
    ResetInteractables();
    PlayStepSound();

    if (token->tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
        if (token->originalSpawnNodeComponent)
            token->originalSpawnNodeComponent->interactable = false;
        token->Spawn();
        if (Node* start = token->GetParentNodeComponent()) start->AddPlayer(token);
        waitingForRoll = true;
        PlayStepSound();
        PlayCue(static_cast<int>(AudioName::Game_Pawn_Out_Of_House));
        MatchRecord::Move(*token, from, captured);
        FinishMove();
        co_return;
    }

    Node* square = token->GetParentNodeComponent();
    if (!square) {
        FinishMove();
        co_return;
    }
    square->RemovePlayer(token);
    const int steps = dice ? dice->value : 0;
    for (int i = 1; i <= steps; ++i) {
        Node* next = square->GetNextNode(colour);
        if (!next) break;  // only moves that fit are offered; stop at the goal regardless
        square = next;
        if (i < steps) {
            const Vector3 target =
                square->IsEmpty() ? square->GetPosition() : square->GetUpPosition();
            token->BeginStep(target);
            while (Vector3::Distance(body.position(), target) > minRangeError) {
                const float f = smoothness * device().time.deltaTime;
                body.localScale = Vector3::Slerp(body.localScale, token->originalScale, f);
                Approach(body, target, f);
                co_await NextFrame{};
                if (gameOver) {
                    // The match ended under the move (a variant ran out): the token stays on
                    // the square it was passing, and nothing more happens.
                    square->AddPlayer(token);
                    FinishMove();
                    co_return;
                }
            }
            continue;
        }
        // Landing: a square that already holds tokens but where nothing can be captured
        // takes the token straight into its stack.
        const bool occupied = !square->IsEmpty();
        const bool noCapture =
            occupied && (!square->allowsKilling || !HoldsOtherColour(*square, colour));
        if (noCapture) {
            // The square settles the token into its stack; it hops there all the same.
            token->BeginStep(square->GetPosition());
            break;
        }
        const Vector3 target = square->GetPosition();
        token->BeginStep(target);
        for (;;) {
            if (token->IsColliding()) {
                while (Token* victim = square->GetPlayerToKill(token)) {
                    square->RemovePlayer(victim);
                    captured.push_back(victim);
                    StartCoroutine(KillOpponent(victim));
                    hasKilled = true;
                }
            }
            if (Vector3::Distance(body.position(), target) <= minRangeError) break;
            Approach(body, target, smoothness * device().time.deltaTime);
            co_await NextFrame{};
            if (gameOver) {
                square->AddPlayer(token);
                FinishMove();
                co_return;
            }
        }
        if (hasKilled) {
            if (colour == mePlayer) {
                PlayCue(device().cosmeticRandom.Range(0, 2) == 0
                            ? static_cast<int>(AudioName::Game_Cut_Another_Player_1)
                            : static_cast<int>(AudioName::Game_Cut_Another_Player_2));
            } else {
                PlayCue(static_cast<int>(AudioName::Game_Another_Player_Cut_Me));
            }
        }
    }

    square->AddPlayer(token);
    MatchRecord::Move(*token, from, captured);
    bool justFinished = false;
    if (!square->GetNextNode(colour)) {
        justFinished = true;
        token->tokenStatus = TokenStatus::WON;
        PlayCue(static_cast<int>(AudioName::Game_Pawn_Reach_The_Chair));
        OnTokenReachedHome(*token);
        if (seat->HasWon()) {
            --playersLeftToWin;
            winningTypeList.push_back(colour);
            MatchRecord::Finish(colour, static_cast<int>(winningTypeList.size()));
            if (gameMode.Get() == GameMode::online || GameIsOver()) {
                if (colour == mePlayer) hasPlayerWon = true;
                EndGame();
                FinishMove();
                co_return;
            }
            AnnounceFinish(colour);
        }
    }
    if ((!justFinished || seat->HasWon()) && steps != 6 && !hasKilled) {
        currentPlayer = GetNextPlayer();
        OnTurnPassed();
    }
    hasKilled = false;
    waitingForRoll = true;
    FinishMove();
}

void GameManager::FinishMove() {
    moveInProgress = false;
    FoldBoardDigest();
    // The turn goes on with whatever it now waits for: as a rule the next roll; online a value
    // evaluated under the move may have offered a choice already.
    EnterPhase(OffersAChoice()  ? TurnPhase::Choosing
               : waitingForRoll ? TurnPhase::WaitingForRoll
                                : TurnPhase::BetweenTurns);
    if (gameMode.Get() == GameMode::online) {
        NoteBoardAtRest();
        PlayRoomInputs();  // what waited for the move's end
    }
}

platform::Routine GameManager::KillOpponent(Token* victim) {
    const int c = static_cast<int>(victim->tokenType);
    platform::Transform& body = victim->tokenTransform->transform;
    platform::GameObject* effect =
        device().Instantiate(captureEffects[c], body.position(), body.rotation());
    device().Destroy(effect, 3);
    if (auto* r = victim->tokenTransform->GetComponent<platform::MeshRenderer>())
        r->enabled = false;
    victim->Despawn();
    co_await platform::WaitForSeconds{1};
    body.localScale = victim->originalScale;
    effect = device().Instantiate(returnEffects[c], body.position(), body.rotation());
    device().Destroy(effect, 3);
}
