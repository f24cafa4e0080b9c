// The match's remote calls. In a room every input of the match (die values, token choices, the
// host's set-up) travels as a call to all members, the sender included; outside a room a call to
// all members runs on this device alone, which is what a room of one would do.
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "platform/device.h"
#include "platform/net/network_view.h"
#include "platform/ui/image.h"
#include "ui/screen_fader.h"

using platform::net::Buffering;
using platform::net::CallInfo;
using platform::net::CallOptions;
using platform::net::NetworkClient;
using platform::net::RoomMember;
using platform::net::Target;

namespace {

// Seat colour of a 1-based member number.
PlayerType ColourOfMember(int number) {
    switch (number) {
        case 1:
            return PlayerType::RED;
        case 2:
            return PlayerType::YELLOW;
        case 3:
            return PlayerType::GREEN;
        default:
            return PlayerType::BLUE;
    }
}

std::string Who(const CallInfo& info) {
    return "member " + std::to_string(info.sender.actorNumber);
}

}  // namespace

bool GameManager::InOnlineRoom() const {
    return gameMode.Get() == GameMode::online && photonView && NetworkClient::Of(device()).InRoom();
}

bool GameManager::SentByHost(const CallInfo& info, const std::string& call) {
    if (info.senderWasMaster) return true;
    Debug::LogWarning("Dropped \"" + call + "\" from " + Who(info) + ": only the host sends it");
    return false;
}

bool GameManager::SentByCurrentSeat(const CallInfo& info, const std::string& call) const {
    if (currentPlayer) {
        const auto member = GetPlayerIdFromPlayerType(currentPlayer->playerType);
        if (member && member->actorNumber == info.sender.actorNumber) return true;
    }
    Debug::LogWarning("Dropped \"" + call + "\" from " + Who(info) +
                      ": it does not play the current seat");
    return false;
}

std::optional<RoomMember> GameManager::GetPlayerIdFromPlayerType(PlayerType t) const {
    for (const auto& entry : playerIdPlayerTypeList) {
        if (entry.playerType == t) return entry.playerId;
    }
    return std::nullopt;
}

void GameManager::AddToPlayerIdPlayerTypeListRPC(const RoomMember& member, int number) {
    playerIdPlayerTypeList.push_back({ColourOfMember(number), member});
    playerIdAFKCountDict[member.actorNumber] = 0;
}

void GameManager::StartGameOnline() {
    if (!InOnlineRoom()) {
        Debug::LogWarning("An online match without a room: nothing is set up");
        return;
    }
    NetworkClient& net = NetworkClient::Of(device());
    if (!net.IsMasterClient()) return;  // the host's calls set this device up
    CallOptions all;
    all.buffering = Buffering::Buffered;
    startIndex = device().random.Range(0, NumberOfPlayers.Get());
    photonView->Call("SetSelectedBoard", all, selectedBoard.Get());
    const std::vector<RoomMember> members = net.PlayerList();
    for (size_t i = 0; i < members.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (members[i].isLocal) {
            SetPlayer(number);
        } else {
            photonView->CallTo("SetPlayer", members[i], number);
        }
        photonView->Call("AddToPlayerIdPlayerTypeListRPC", all, members[i], number);
    }
    photonView->Call("ChangeValues", all, startIndex);
    photonView->Call("SetupGame", all);
}

void GameManager::SetMove() {
    if (!dice) return;
    if (InOnlineRoom()) {
        photonView->Call("SetDiceValue", Target::All, dice->value);
    } else {
        SetDiceValue(dice->value);
    }
}

void GameManager::SetMoveAutomatically() {
    automaticallyRollAndPlay = false;
    if (dice) SetDiceValueAutomaticallyRPC(dice->value);
}

void GameManager::SetDiceValue(int value) {
    if (playerTime) playerTime->SetFillAmount(1);
    canPlayToken = true;
    actionTaken = false;
    if (dice) dice->value = value;
    BeginTurn();
}

void GameManager::SetDiceValueAutomaticallyRPC(int value) {
    if (playerTime) playerTime->SetFillAmount(1);
    canPlayToken = true;
    playTurnAutomatically = true;
    actionTaken = false;
    if (dice) dice->value = value;
    BeginTurn();
}

void GameManager::BeginTurnToPlayAutomaticallyRPC() {
    playTurnAutomatically = true;
    BeginTurn();
}

void GameManager::AnnounceTokenChoice(const std::string& call, int id) {
    if (InOnlineRoom()) {
        photonView->Call(call, Target::All, id);
    } else if (call == "IsInteract") {
        IsInteract(id);
    } else {
        onTokenMove(id);
    }
}

void GameManager::LeftRoom() {
    // Offline the match simply returns to the menu through the fader.
    if (fader) {
        fader->FadeTo("MainMenu");
    } else {
        device().scenes.LoadScene("MainMenu");
    }
}
