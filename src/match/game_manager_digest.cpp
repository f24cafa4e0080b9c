// The board's digest on every device of an online match, and the repair of a member whose board
// has drifted from the host's: the host's digest is compared at the same count of room inputs,
// and a member whose digest differs takes the host's board and plays on from there.
#include <algorithm>

#include "match/board_positions.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/node.h"
#include "match/spawn_node.h"
#include "match/token_component.h"
#include "match/token_hop.h"
#include "platform/device.h"
#include "platform/net/network_view.h"

using platform::net::CallInfo;
using platform::net::NetworkClient;
using platform::net::RoomMember;
using platform::net::Target;

namespace {

std::string Who(const CallInfo& info) {
    return "member " + std::to_string(info.sender.actorNumber);
}

template <typename T>
void KeepLast(std::deque<T>& list, size_t n) {
    while (list.size() > n) list.pop_front();
}

}  // namespace

size_t GameManager::InputsPlayed() const {
    return nextRoomInput_ + (inputUnderWay_ ? 1 : 0);
}

rules::BoardSnapshot GameManager::BoardNow() const {
    rules::BoardSnapshot board;
    board.inputs = static_cast<int>(InputsPlayed());
    board.rollsPlayed = rollsPlayed_;
    board.currentIndex = CurrentPlayerIndex();
    for (const auto& seat : players)
        board.seats.push_back({seat->playerType, SeatPositions(*seat)});
    board.digest = boardDigest_;
    return board;
}

void GameManager::FoldBoardDigest() {
    std::vector<rules::SeatBoard> seats;
    seats.reserve(players.size());
    for (const auto& seat : players) seats.push_back({seat->playerType, SeatPositions(*seat)});
    boardDigest_ = rules::FoldDigest(boardDigest_, seats, CurrentPlayerIndex(), rollsPlayed_);
}

void GameManager::NoteBoardAtRest() {
    const size_t inputs = InputsPlayed();
    if (!digestHistory_.empty() && digestHistory_.back().inputs == inputs) {
        digestHistory_.back().digest = boardDigest_;
    } else {
        digestHistory_.push_back({inputs, boardDigest_, rollsPlayed_});
        KeepLast(digestHistory_, DIGEST_HISTORY);
    }
    // The host's digests for this count are compared now; those for counts passed by already
    // (a jump to the host's board) have nothing here to compare with.
    while (!hostDigests_.empty() && hostDigests_.front().inputs <= inputs) {
        const DigestAt host = hostDigests_.front();
        hostDigests_.pop_front();
        if (host.inputs == inputs) CompareWithHost(host, boardDigest_);
    }
    if (!InOnlineRoom() || !NetworkClient::Of(device()).IsMasterClient()) return;
    if (turnsPassed_ == digestSentAtTurn_) return;
    digestSentAtTurn_ = turnsPassed_;
    networkView->Call("BoardDigest", Target::Others, rules::DigestText(boardDigest_),
                      static_cast<int>(inputs), rollsPlayed_);
}

void GameManager::TakeBoardDigest(const CallInfo&, uint64_t digest, int inputs, int roll) {
    // A former host's digest reaching its successor: the host's own board is the one that counts.
    if (InOnlineRoom() && NetworkClient::Of(device()).IsMasterClient()) return;
    const DigestAt host{static_cast<size_t>(inputs), digest, roll};
    for (const DigestAt& here : digestHistory_) {
        if (here.inputs == host.inputs) {
            CompareWithHost(host, here.digest);
            return;
        }
    }
    // Ahead of this device (or level with it while a move runs): compared when it gets there.
    // Anything older than the history is past comparing.
    if (host.inputs < InputsPlayed()) return;
    hostDigests_.push_back(host);
    KeepLast(hostDigests_, DIGEST_HISTORY);
}

void GameManager::CompareWithHost(const DigestAt& host, uint64_t here) {
    if (host.digest == here) return;
    const double now = device().time.unscaledTime;
    if (boardAskedAt_ >= 0 && now - boardAskedAt_ < BOARD_ASK_SECONDS) {
        Debug::Log("The board still differs from the host's at input " +
                   std::to_string(host.inputs) + "; its board is on its way");
        return;
    }
    Debug::LogError("The board differs from the host's after roll " + std::to_string(host.roll) +
                    " (input " + std::to_string(host.inputs) + "): host " +
                    rules::DigestText(host.digest) + ", here " + rules::DigestText(here) +
                    "; asking for the host's board");
    if (!InOnlineRoom()) return;
    boardAskedAt_ = now;
    networkView->Call("AskBoardSnapshot", Target::Master);
}

void GameManager::AskBoardSnapshot(const CallInfo& info) {
    if (!InOnlineRoom() || !NetworkClient::Of(device()).IsMasterClient()) {
        Debug::LogWarning("Dropped \"AskBoardSnapshot\" from " + Who(info) +
                          ": this device is not the host");
        return;
    }
    if (!boardAsks_.insert(info.sender.actorNumber).second) return;  // it is on the list already
    Debug::Log(Who(info) + " asks for the host's board");
    AnswerBoardAsks();
}

void GameManager::AnswerBoardAsks() {
    if (boardAsks_.empty() || !InOnlineRoom()) return;
    NetworkClient& net = NetworkClient::Of(device());
    if (!net.IsMasterClient()) {
        boardAsks_.clear();  // the new host hears the asks again if they still stand
        return;
    }
    // A turn boundary: the current seat waits for its roll and nothing moves.
    const bool atRest = isStarted && !gameOver && !moveInProgress && !playingRoomInputs_ &&
                        waitingForRoll && phase_ == TurnPhase::WaitingForRoll &&
                        !(dice && dice->isRolling);
    if (!atRest) return;
    const rules::BoardSnapshot board = BoardNow();
    const std::vector<uint8_t> bytes = rules::EncodeBoard(board);
    const std::vector<RoomMember> members = net.PlayerListOthers();
    for (int actor : boardAsks_) {
        const auto m = std::find_if(members.begin(), members.end(), [actor](const RoomMember& x) {
            return x.actorNumber == actor;
        });
        if (m == members.end()) continue;  // it has left
        Debug::Log("Sending the board at roll " + std::to_string(board.rollsPlayed) + " (input " +
                   std::to_string(board.inputs) + ") to member " + std::to_string(actor));
        networkView->CallTo("BoardSnapshot", *m, bytes);
    }
    boardAsks_.clear();
}

void GameManager::TakeBoardSnapshot(const CallInfo& info, const std::vector<uint8_t>& bytes) {
    if (!SentByHost(info, "BoardSnapshot")) return;
    std::vector<PlayerType> colours;
    for (const auto& seat : players) colours.push_back(seat->playerType);
    std::string why;
    std::optional<rules::BoardSnapshot> board = rules::DecodeBoard(bytes, colours, why);
    if (!board) {
        Debug::LogWarning("Dropped \"BoardSnapshot\" from " + Who(info) + ": " + why);
        return;
    }
    boardToTake_ = std::move(board);
    TakeWaitingBoard();
}

void GameManager::PlaceToken(Token& token, int position) {
    const bool won = position == rules::GOAL;
    if (PathPosition(token) == position && (token.tokenStatus == TokenStatus::WON) == won) return;
    if (Node* square = token.GetParentNodeComponent()) square->RemovePlayer(&token);
    if (token.tokenComponent) {
        token.tokenComponent->SetMarkers(false);
        token.tokenComponent->SetTokenAnimator(false);
    }
    if (position == rules::YARD) {
        token.Despawn();
        return;
    }
    Node* square =
        token.originalSpawnNodeComponent ? token.originalSpawnNodeComponent->nextNode : nullptr;
    for (int p = rules::START; p < position && square; ++p)
        square = square->GetNextNode(token.tokenType);
    if (!square) {
        Debug::LogWarning(std::string("The board has no square ") + std::to_string(position) +
                          " for " + ToString(token.tokenType) + "; the token goes to its yard");
        token.Despawn();
        return;
    }
    token.tokenStatus = won ? TokenStatus::WON : TokenStatus::FREE_TO_MOVE;
    square->AddPlayer(&token);
    token.tokenTransform->transform.SetPosition(square->GetPosition());
    token.tokenTransform->transform.localScale = token.originalScale;
    if (TokenHop* hop = token.Hop()) hop->Cancel();
}

void GameManager::TakeWaitingBoard() {
    if (!boardToTake_) return;
    if (!isStarted || moveInProgress || playingRoomInputs_ || (dice && dice->isRolling)) return;
    const rules::BoardSnapshot board = *std::exchange(boardToTake_, std::nullopt);
    if (gameOver) {
        Debug::Log("The host's board came after the end of the match here; it is not taken");
        return;
    }
    // Departures are inputs too: seats that changed since it came make it no longer fit.
    bool same = board.seats.size() == players.size();
    for (size_t s = 0; same && s < players.size(); ++s)
        same = players[s]->playerType == board.seats[s].colour;
    if (!same) {
        Debug::LogWarning("The host's board no longer fits this match's seats; it is not taken");
        return;
    }
    // What the present turn had marked goes with it.
    ResetInteractables();
    for (size_t s = 0; s < players.size(); ++s) {
        for (size_t k = 0; k < TOKENS_PER_PLAYER; ++k)
            PlaceToken(players[s]->tokens[k], board.seats[s].positions[k]);
    }
    SetCurrentPlayerIndex(board.currentIndex);
    currentPlayer = players[static_cast<size_t>(board.currentIndex)];
    waitingForRoll = true;
    canPlayToken = false;
    actionTaken = false;
    playTurnAutomatically = false;
    choiceAnnounced_ = false;
    hasKilled = false;
    EnterPhase(TurnPhase::WaitingForRoll);
    rollsPlayed_ = board.rollsPlayed;
    boardDigest_ = board.digest;
    // The inputs after the host's count are played on this board, also those played here
    // already; those that have not arrived yet are played when they do.
    nextRoomInput_ = static_cast<size_t>(board.inputs);
    digestHistory_.assign(1, DigestAt{nextRoomInput_, boardDigest_, rollsPlayed_});
    while (!hostDigests_.empty() && hostDigests_.front().inputs <= nextRoomInput_)
        hostDigests_.pop_front();
    boardAskedAt_ = -1;
    UpdateTimerRPC(1);
    OnTurnPassed();
    Debug::Log("Took the host's board at roll " + std::to_string(board.rollsPlayed));
    PlayRoomInputs();
}
