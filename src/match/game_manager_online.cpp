// The match's remote calls. In a room every input of the match (die values, token choices, the
// host's set-up) travels as a call to all members, the sender included; outside a room a call to
// all members runs on this device alone, which is what a room of one would do.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/screen_fader.h"
#include "match/board_positions.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/node.h"
#include "match/roll_dice_button.h"
#include "platform/device.h"
#include "platform/net/network_view.h"
#include "platform/ui/image.h"
#include "rules/board_rules.h"
#include "rules/match_state.h"
#include "services/ads_manager.h"

using platform::net::Buffering;
using platform::net::CallInfo;
using platform::net::CallOptions;
using platform::net::DisconnectCause;
using platform::net::NetworkClient;
using platform::net::RoomMember;
using platform::net::Target;

namespace {

PlayerType ColourOfMember(int number) {
    return rules::MatchState::ColourOfMember(number);
}

// 1-based member number of a seat colour.
int MemberOfColour(PlayerType colour) {
    for (int number = 1; number <= 4; ++number) {
        if (ColourOfMember(number) == colour) return number;
    }
    return 1;
}

std::string Who(const CallInfo& info) {
    return "member " + std::to_string(info.sender.actorNumber);
}

}  // namespace

bool GameManager::InOnlineRoom() const {
    return gameMode.Get() == GameMode::online && networkView &&
           NetworkClient::Of(device()).InRoom();
}

bool GameManager::SentByHost(const CallInfo& info, const std::string& call) {
    if (info.senderWasMaster) return true;
    Debug::LogWarning("Dropped \"" + call + "\" from " + Who(info) + ": only the host sends it");
    return false;
}

bool GameManager::SentByCurrentSeat(const CallInfo& info, const std::string& call,
                                    bool lateFromASeat) const {
    if (currentPlayer) {
        const auto member = GetPlayerIdFromPlayerType(currentPlayer->playerType);
        if (member && member->actorNumber == info.sender.actorNumber) return true;
    }
    if (lateFromASeat) {
        for (const auto& entry : playerIdPlayerTypeList) {
            if (entry.playerId.actorNumber != info.sender.actorNumber) continue;
            Debug::Log("Dropped \"" + call + "\" from " + Who(info) + ": its turn is over here");
            return false;
        }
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

std::vector<MatchRecord::SeatPlayer> GameManager::SeatPlayers() const {
    std::vector<MatchRecord::SeatPlayer> list;
    for (const auto& entry : playerIdPlayerTypeList) {
        const PlayerType c = entry.playerType;
        const int party = c == PlayerType::RED      ? redPartyIndex.Get()
                          : c == PlayerType::YELLOW ? yellowPartyIndex.Get()
                          : c == PlayerType::GREEN  ? greenPartyIndex.Get()
                                                    : bluePartyIndex.Get();
        list.push_back({c, entry.playerId.nickName, !entry.playerId.isLocal, party});
    }
    return list;
}

void GameManager::AddToPlayerIdPlayerTypeListRPC(const RoomMember& member, int number) {
    playerIdPlayerTypeList.push_back({ColourOfMember(number), member});
    playerIdAFKCountDict[member.actorNumber] = 0;
}

void GameManager::StartGameOnline() {
    if (replaying.Get()) {
        // A played-back match: the host's set-up as the record gives it, and no room.
        SetSelectedBoard(selectedBoard.Get());
        for (const PlayerIdPlayerType& entry : replayRoom.Get()) {
            const int number = MemberOfColour(entry.playerType);
            if (entry.playerId.isLocal) SetPlayer(number);
            AddToPlayerIdPlayerTypeListRPC(entry.playerId, number);
        }
        ChangeValues(std::max(0, replayStartIndex.Get()));
        SetupGame();
        return;
    }
    if (!InOnlineRoom()) {
        Debug::LogWarning("An online match without a room: nothing is set up");
        return;
    }
    NetworkClient& net = NetworkClient::Of(device());
    net.enableCloseConnection = true;   // the host removes idle members
    if (!net.IsMasterClient()) return;  // the host's calls set this device up
    CallOptions all;
    all.buffering = Buffering::Buffered;
    startIndex = device().random.Range(0, NumberOfPlayers.Get());
    networkView->Call("SetSelectedBoard", all, selectedBoard.Get());
    const std::vector<RoomMember> members = net.PlayerList();
    for (size_t i = 0; i < members.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (members[i].isLocal) {
            SetPlayer(number);
        } else {
            networkView->CallTo("SetPlayer", members[i], number);
        }
        networkView->Call("AddToPlayerIdPlayerTypeListRPC", all, members[i], number);
    }
    networkView->Call("ChangeValues", all, startIndex);
    networkView->Call("SetupGame", all);
}

namespace {
// A call to everyone that the sender too plays only when the service sends it back, in the
// service's order.
CallOptions ThroughTheService(Buffering buffering = Buffering::None) {
    CallOptions o;
    o.target = Target::All;
    o.buffering = buffering;
    o.viaServer = true;
    return o;
}
}  // namespace

void GameManager::AskForValue() {
    if (!InOnlineRoom() || !dice) return;
    // The value 0 asks the service to draw it; the call comes back to every member with it.
    const char* call = automaticallyRollAndPlay ? "SetDiceValueAutomaticallyRPC" : "SetDiceValue";
    networkView->Call(call, ThroughTheService(), 0, rollsPlayed_);
    dice->StartCoroutine(dice->RollToRoomValue(true));
}

std::optional<int> GameManager::ValueOfRoll(int roll) const {
    const auto member =
        currentPlayer ? GetPlayerIdFromPlayerType(currentPlayer->playerType) : std::nullopt;
    for (size_t i = nextRoomInput_; i < roomInputs_.size(); ++i) {
        const RoomInput& in = roomInputs_[i];
        if (in.roll != roll) continue;
        // The one the turn will take: the host's automatic value, or the current seat's own.
        if (in.kind == RoomInputKind::AutoValue && in.fromHost) return in.arg;
        if (in.kind == RoomInputKind::Value && member && member->actorNumber == in.sender)
            return in.arg;
    }
    return std::nullopt;
}

void GameManager::SetMove() {
    // Only a played-back online match rolls a value of its own (in a room the value comes from
    // the room service, see AskForValue): the value the die shows is the roll.
    if (dice) SetDiceValue(dice->value);
}

void GameManager::SetMoveAutomatically() {
    automaticallyRollAndPlay = false;
    if (dice) SetDiceValueAutomaticallyRPC(dice->value);
}

void GameManager::UpdateTimerRPC(float fill) {
    if (playerTime) playerTime->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
}

void GameManager::UpdatePlayerIdAFKCountDictRPC(const RoomMember& member) {
    ++playerIdAFKCountDict[member.actorNumber];
}

void GameManager::UpdateOnline(float dt) {
    if (!isStarted || !currentPlayer || !InOnlineRoom() || !networkView) return;
    NetworkClient& net = NetworkClient::Of(device());
    if (!net.IsMasterClient()) return;
    // The room's advert break: the host's per-frame work stands still until everyone is back.
    adTimer += dt;
    if (adTimer > adTimerMax) {
        StartAdBreak();
        return;
    }
    CallOptions latest;
    latest.target = Target::Others;
    latest.buffering = Buffering::Latest;
    CallOptions othersBuffered;
    othersBuffered.target = Target::Others;
    othersBuffered.buffering = Buffering::Buffered;
    // Lowers the display by one frame and tells the others; true when it has run out.
    auto tick = [&]() {
        float fill = playerTime ? playerTime->fillAmount() : clockFill_;
        fill = std::max(0.0f, fill - dt / timeLimit);
        clockFill_ = fill;
        UpdateTimerRPC(fill);
        // Each hundredth of the display, not each frame: a fast-running device would otherwise
        // send more calls a second than the room service lets one member send.
        if (std::abs(sentFill_ - fill) >= 0.01f || fill <= 0) {
            sentFill_ = fill;
            networkView->Call("UpdateTimerRPC", latest, fill);
        }
        return fill <= 0;
    };
    // Counts a time-out of the current seat's member; true while it stays below the removal.
    auto timeOut = [&](const RoomMember& member) {
        const int count = ++playerIdAFKCountDict[member.actorNumber];
        Debug::Log(std::string(ToString(currentPlayer->playerType)) + " ran out of time (" +
                   std::to_string(count) + " of " + std::to_string(turnsBeforeKicking) + ")");
        networkView->Call("UpdatePlayerIdAFKCountDictRPC", othersBuffered, member);
        return count < turnsBeforeKicking;
    };
    const auto member = GetPlayerIdFromPlayerType(currentPlayer->playerType);
    // A remote seat's roll is heard of only when its value arrives, so here its flag for a roll
    // stays up while it chooses: the phase tells the two clocks apart.
    if (waitingForRoll && dice && !dice->isRolling && !actionTaken &&
        phase_ == TurnPhase::WaitingForRoll) {
        if (TaptoStart) TaptoStart->SetActive(true);
        if (tick() && member) {
            actionTaken = true;
            if (timeOut(*member)) {
                automaticallyRollAndPlay = true;
                clockFill_ = 1;
                sentFill_ = 1;
                networkView->Call("UpdateTimerRPC", latest, 1.0f);
                if (RollDiceButton* control =
                        Rolldice[static_cast<int>(currentPlayer->playerType)]) {
                    control->PlayTurnAutomaticallyOnline();
                }
            } else {
                KickPlayer(*member);
            }
        }
    }
    // The choice clock runs while the current seat, whoever plays it, has rolled and not yet
    // chosen: a member that rolls and then never chooses would otherwise hold every device.
    // It stops with the choice (a move starts) or the next roll (the seat waits for one).
    const bool choosing = canPlayToken && phase_ == TurnPhase::Choosing && dice &&
                          !dice->isRolling && !moveInProgress;
    if (choosing && tick() && member) {
        canPlayToken = false;
        if (timeOut(*member)) {
            // The clock starts full for what comes next (a six's extra roll): an empty one
            // would run out at once and roll for a seat that was never given its time.
            clockFill_ = 1;
            sentFill_ = 1;
            UpdateTimerRPC(1);
            networkView->Call("UpdateTimerRPC", latest, 1.0f);
            networkView->Call("BeginTurnToPlayAutomaticallyRPC",
                              ThroughTheService(Buffering::Buffered), rollsPlayed_);
        } else {
            KickPlayer(*member);
        }
    }
}

void GameManager::KickPlayer(const RoomMember& member) {
    if (kickedPlayer || !currentPlayer) return;
    kickedPlayer = true;
    NetworkClient& net = NetworkClient::Of(device());
    const PlayerType colour = currentPlayer->playerType;
    CallOptions all;
    all.buffering = Buffering::Buffered;
    Debug::Log(std::string("Removing the idle seat ") + ToString(colour));
    if (colour == mePlayer) {
        // The host's own seat: another member carries on as host, and this device leaves.
        networkView->Call("OnManLeft", all, colour);
        for (const RoomMember& m : net.PlayerListOthers()) {
            net.SetMasterClient(m);
            break;
        }
        LeaveMatchRoom();
        GotoMenuRPC();
        return;
    }
    networkView->CallTo("GotoMenuRPC", member);
    departuresAnnounced_.insert(colour);
    net.CloseConnection(member);
    networkView->Call("OnManLeft", ThroughTheService(Buffering::Buffered), colour);
}

void GameManager::GotoMenuRPC() {
    if (!hasTriedLeavingRoom) MatchRecord::Exit();
    hasTriedLeavingRoom = true;
    if (fader) {
        fader->FadeTo("MainMenu");
    } else {
        device().scenes.LoadScene("MainMenu");
    }
}

platform::Routine GameManager::OnlyOneManLeftLater() {
    co_await platform::WaitForSeconds{3};
    OnlyOneManLeft();
}

void GameManager::OnlyOneManLeft() {
    device().scenes.LoadScene("MainMenu");
}

void GameManager::PlyerLeftOff() {
    if (playerLeft) playerLeft->SetActive(false);
}

void GameManager::OnManLeft(PlayerType colour) {
    int index = -1;
    for (size_t i = 0; i < players.size(); ++i) {
        if (players[i]->playerType == colour) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        Debug::Log(std::string("OnManLeft: ") + ToString(colour) + " has already left");
        return;
    }
    if (playerLeft) {
        if (!HasOperation("PlyerLeftOff")) Expose("PlyerLeftOff", [this] { PlyerLeftOff(); });
        playerLeft->SetActive(true);
        Invoke("PlyerLeftOff", PLAYER_LEFT_SECONDS);
    }
    const bool wasCurrent = currentPlayer && currentPlayer->playerType == colour;
    const int current = CurrentPlayerIndex();
    std::shared_ptr<Player> seat = players[index];
    for (Token& t : seat->tokens) {
        // Off every square too: a later landing must not capture a token nobody sees.
        if (Node* square = t.GetParentNodeComponent()) square->RemovePlayer(&t);
        if (t.tokenTransform) t.tokenTransform->SetActive(false);
    }
    retiredPlayers.push_back(seat);
    players.erase(players.begin() + index);
    MatchRecord::Leave(colour);
    Debug::Log("Player Lefted");
    NumberOfPlayers = NumberOfPlayers.Get() - 1;
    Debug::Log("players.Count" + std::to_string(players.size()));
    if (players.size() <= 1) {
        // Nobody left to play against: back to the menu shortly.
        if (!hasTriedLeavingRoom) MatchRecord::Exit();
        LeaveMatchRoom();
        hasTriedLeavingRoom = true;
        StartCoroutine(OnlyOneManLeftLater());
        return;
    }
    if (!wasCurrent) {
        // Another seat's turn goes on; its place in the order moves up past the leaver's.
        if (index < current) SetCurrentPlayerIndex(current - 1);
        return;
    }
    // The leaver's marked squares are no choice for the seat that plays on.
    ResetInteractables();
    const int next = index < static_cast<int>(players.size()) ? index : 0;
    SetCurrentPlayerIndex(next);
    currentPlayer = players[next];
    kickedPlayer = false;
    waitingForRoll = true;
    actionTaken = false;
    EnterPhase(TurnPhase::WaitingForRoll);
    UpdateTimerRPC(1);  // the next seat's clock starts full
    clockFill_ = 1;
    OnTurnPassed();
}

bool GameManager::DepartureAnnounced(PlayerType colour) {
    for (size_t i = nextRoomInput_; i < roomInputs_.size(); ++i) {
        const RoomInput& in = roomInputs_[i];
        if (in.kind == RoomInputKind::Left && in.arg == static_cast<int>(colour)) return true;
    }
    // This device's own announcement may still be on its way back.
    return !departuresAnnounced_.insert(colour).second;
}

bool GameManager::AwaitsValue() const {
    return currentPlayer && !gameOver &&
           (phase_ == TurnPhase::WaitingForRoll || phase_ == TurnPhase::BetweenTurns);
}

void GameManager::TakeRoomInput(const RoomInput& input) {
    roomInputs_.push_back(input);
    PlayRoomInputs();
}

void GameManager::PlayRoomInputs() {
    // Playing one can end a move at once (a token out of its yard), which asks for the rest to
    // be played: the loop here does that.
    if (playingRoomInputs_) return;
    playingRoomInputs_ = true;
    while (nextRoomInput_ < roomInputs_.size()) {
        inputUnderWay_ = true;
        const bool played = PlayRoomInput(roomInputs_[nextRoomInput_]);
        inputUnderWay_ = false;
        if (!played) break;
        ++nextRoomInput_;
        if (!moveInProgress) NoteBoardAtRest();  // a move notes its board when it ends
    }
    playingRoomInputs_ = false;
}

bool GameManager::MayMoveWithThisValue(const CallInfo& info, const std::string& call,
                                       int tokenId) const {
    // A device that announces a move the rules forbid (a token home already, one in its yard
    // without a six, a move past the goal) is refused alike on every device.
    const int value = dice ? dice->value : 0;
    if (currentPlayer && tokenId >= 1 && tokenId <= TOKENS_PER_PLAYER &&
        rules::CanMove(SeatPositions(*currentPlayer)[tokenId - 1], value)) {
        return true;
    }
    Debug::LogWarning("Dropped \"" + call + "\" from " + Who(info) + ": token " +
                      std::to_string(tokenId) + " cannot move with a " + std::to_string(value));
    return false;
}

bool GameManager::PlayRoomInput(const RoomInput& input) {
    // At rest: a move runs to its end and this device's die lands first, so that the turn the
    // input finds is the same on every device.
    if (!isStarted || moveInProgress || (dice && dice->isRolling)) return false;
    if (gameOver) return true;  // nothing more is played
    CallInfo info;
    info.sender.actorNumber = input.sender;
    info.senderWasMaster = input.fromHost;
    const std::string who = "member " + std::to_string(input.sender);
    const auto late = [&](const char* call, const char* why) {
        Debug::Log(std::string("Dropped \"") + call + "\" from " + who + ": " + why);
        return true;
    };
    switch (input.kind) {
        case RoomInputKind::Value:
        case RoomInputKind::AutoValue: {
            const bool automatic = input.kind == RoomInputKind::AutoValue;
            const char* call = automatic ? "SetDiceValueAutomaticallyRPC" : "SetDiceValue";
            if (automatic ? !SentByHost(info, call) : !SentByCurrentSeat(info, call)) return true;
            if (input.roll != rollsPlayed_ || !AwaitsValue())
                return late(call, "that roll has its value already");
            // Every member sees the die tumble to the value: the roller's die is tumbling
            // already, the others' tumbles now. A device that is behind the room (back from a
            // dropped connection) plays on at once.
            if (dice && landedForRoll_ != input.roll && nextRoomInput_ + 1 >= roomInputs_.size()) {
                dice->StartCoroutine(dice->RollToRoomValue(false));
                return false;
            }
            ++rollsPlayed_;
            choiceAnnounced_ = false;
            if (automatic) {
                SetDiceValueAutomaticallyRPC(input.arg);
            } else {
                SetDiceValue(input.arg);
            }
            return true;
        }
        case RoomInputKind::Choice:
        case RoomInputKind::AutoChoice: {
            const bool automatic = input.kind == RoomInputKind::AutoChoice;
            const char* call = automatic ? "BeginTurnToPlayAutomaticallyRPC" : CallName(input.call);
            if (automatic ? !SentByHost(info, call) : !SentByCurrentSeat(info, call)) return true;
            if (input.roll != rollsPlayed_ || phase_ != TurnPhase::Choosing)
                return late(call, "that roll has its move already");
            if (!automatic && !MayMoveWithThisValue(info, call, input.arg)) return true;
            if (automatic) {
                BeginTurnToPlayAutomaticallyRPC();
            } else {
                ChooseToken(currentPlayer->playerType, input.arg, ChoiceSource::Room);
            }
            return true;
        }
        case RoomInputKind::Left:
            OnManLeft(static_cast<PlayerType>(input.arg));
            return true;
    }
    return true;
}

namespace {

// One input of the picture: kind, flags (bit 0 from the host, bit 1 a token on the board), the
// argument, then the sender's actor number and the roll, each in four bytes, low byte first.
constexpr size_t PICTURE_INPUT_BYTES = 11;

void PutInt(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

int32_t GetInt(const uint8_t* at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

std::vector<uint8_t> GameManager::MatchPicture() const {
    std::vector<uint8_t> out;
    out.reserve(roomInputs_.size() * PICTURE_INPUT_BYTES);
    for (const RoomInput& in : roomInputs_) {
        out.push_back(static_cast<uint8_t>(in.kind));
        out.push_back(
            static_cast<uint8_t>((in.fromHost ? 1 : 0) | (in.call == ChoiceCall::OnBoard ? 2 : 0)));
        out.push_back(static_cast<uint8_t>(in.arg));
        PutInt(out, in.sender);
        PutInt(out, in.roll);
    }
    return out;
}

void GameManager::TakeMatchPicture(const CallInfo& info, const std::vector<uint8_t>& inputs,
                                   const std::vector<uint8_t>& timeOuts) {
    if (!SentByHost(info, "MatchPicture")) return;
    const auto refuse = [&](const std::string& why) {
        Debug::LogWarning("Dropped \"MatchPicture\" from " + Who(info) + ": " + why);
    };
    if (inputs.size() % PICTURE_INPUT_BYTES != 0 || timeOuts.size() % 8 != 0)
        return refuse("its length is not whole entries");
    std::vector<RoomInput> all;
    for (size_t at = 0; at < inputs.size(); at += PICTURE_INPUT_BYTES) {
        const uint8_t* e = inputs.data() + at;
        RoomInput in;
        if (e[0] > static_cast<uint8_t>(RoomInputKind::Left) || e[1] > 3)
            return refuse("entry " + std::to_string(all.size()) + " is no input");
        in.kind = static_cast<RoomInputKind>(e[0]);
        in.fromHost = (e[1] & 1) != 0;
        in.call = (e[1] & 2) != 0 ? ChoiceCall::OnBoard : ChoiceCall::FromYard;
        in.arg = e[2];
        in.sender = GetInt(e + 3);
        in.roll = GetInt(e + 7);
        const bool value = in.kind == RoomInputKind::Value || in.kind == RoomInputKind::AutoValue;
        const bool choice = in.kind == RoomInputKind::Choice;
        const bool left = in.kind == RoomInputKind::Left;
        if ((value && (in.arg < 1 || in.arg > 6)) || (choice && (in.arg < 1 || in.arg > 4)) ||
            (left && in.arg > 3) || in.roll < 0) {
            return refuse("entry " + std::to_string(all.size()) + " is out of range");
        }
        all.push_back(in);
    }
    if (all.size() < roomInputs_.size())
        return refuse("it holds less of the match than this device has had");
    // What this device had before its connection dropped is the start of the host's; the rest
    // is played from here, before whatever the room sends from now on.
    for (size_t i = 0; i < roomInputs_.size(); ++i) {
        const RoomInput& a = all[i];
        const RoomInput& b = roomInputs_[i];
        if (a.kind != b.kind || a.arg != b.arg || a.sender != b.sender || a.roll != b.roll) {
            Debug::LogError("The host's picture of the match differs from this device's at input " +
                            std::to_string(i));
            break;
        }
    }
    for (size_t at = 0; at < timeOuts.size(); at += 8)
        playerIdAFKCountDict[GetInt(timeOuts.data() + at)] = GetInt(timeOuts.data() + at + 4);
    Debug::Log("Back in the match: " + std::to_string(all.size() - roomInputs_.size()) +
               " inputs to catch up with");
    roomInputs_.insert(roomInputs_.end(), all.begin() + static_cast<long>(roomInputs_.size()),
                       all.end());
    PlayRoomInputs();
}

void GameManager::OnMemberReturned(const RoomMember& member) {
    if (!InOnlineRoom() || !NetworkClient::Of(device()).IsMasterClient()) return;
    std::vector<uint8_t> timeOuts;
    for (const auto& [actor, count] : playerIdAFKCountDict) {
        PutInt(timeOuts, actor);
        PutInt(timeOuts, count);
    }
    Debug::Log("Member " + std::to_string(member.actorNumber) +
               " is back: it gets the picture of the match (" + std::to_string(roomInputs_.size()) +
               " inputs)");
    networkView->CallTo("MatchPicture", member, MatchPicture(), timeOuts);
}

void GameManager::OnConnectionInterrupted() {
    ShowReconnecting(true);
}

void GameManager::OnRejoinedRoom() {
    ShowReconnecting(false);
}

void GameManager::ShowReconnecting(bool on) {
    if (reconnectingNotice) reconnectingNotice->SetActive(on);
}

void GameManager::SetDiceValue(int value) {
    if (playerTime) playerTime->SetFillAmount(1);
    canPlayToken = true;
    actionTaken = false;
    if (dice) {
        dice->value = value;
        dice->SetValue(value -
                       1);  // the face the die landed on, or one a catching-up device skipped
    }
    BeginTurn();
}

void GameManager::SetDiceValueAutomaticallyRPC(int value) {
    // The host rolled for this seat when its time ran out: the hints asking for that roll are
    // answered on its own device too.
    if (currentPlayer && currentPlayer->playerType == mePlayer) {
        for (platform::GameObject* hint : {tutorialHint1, tutorialHint3}) {
            if (hint) hint->SetActive(false);
        }
    }
    if (playerTime) playerTime->SetFillAmount(1);
    canPlayToken = true;
    playTurnAutomatically = true;
    actionTaken = false;
    if (dice) {
        dice->value = value;
        dice->SetValue(value -
                       1);  // the face the die landed on, or one a catching-up device skipped
    }
    if (currentPlayer) MatchRecord::Auto(currentPlayer->playerType, "roll");
    BeginTurn();
}

void GameManager::BeginTurnToPlayAutomaticallyRPC() {
    if (currentPlayer) MatchRecord::Auto(currentPlayer->playerType, "choice");
    playTurnAutomatically = true;
    BeginTurn();
}

void GameManager::AnnounceTokenChoice(ChoiceCall call, int id) {
    if (InOnlineRoom()) {
        // One choice per value from this device: its token moves when the choice comes back.
        choiceAnnounced_ = networkView->Call(CallName(call), ThroughTheService(), id, rollsPlayed_);
    } else if (currentPlayer) {
        // Outside a room this device is the whole room: the announcement arrives here at once.
        ChooseToken(currentPlayer->playerType, id, ChoiceSource::Room);
    }
}

void GameManager::LeftRoom() {
    if (hasTriedLeavingRoom) return;  // a second press of an exit button
    const bool inRoom = InOnlineRoom();
    // The record's exit comes after this device has heard its own departure.
    hasTriedLeavingRoom = true;
    GotoMenuRPC();
    if (!inRoom) {
        MatchRecord::Exit();
        return;
    }
    // The others hear of it first; then the host role moves on and this device leaves.
    CallOptions all;
    all.buffering = Buffering::Buffered;
    networkView->Call("OnManLeft", all, mePlayer);
    NetworkClient& net = NetworkClient::Of(device());
    if (net.IsMasterClient()) {
        for (const RoomMember& m : net.PlayerListOthers()) {
            net.SetMasterClient(m);
            break;
        }
    }
    MatchRecord::Exit();
    LeaveMatchRoom();
}

void GameManager::OnApplicationQuit() {
    if (gameMode.Get() == GameMode::online) LeftRoom();
}

void GameManager::LeaveMatchRoom() {
    NetworkClient& net = NetworkClient::Of(device());
    if (!net.InRoom()) return;
    // Said before leaving: once out of the room this device can no longer send to it.
    if (networkView) {
        CallOptions all;
        all.buffering = Buffering::Buffered;
        relaySent_ = networkView->Call("RelayInfo", all);
    }
    net.LeaveRoom(true);
}

void GameManager::RelayInfo() {
    Debug::Log(std::string(ToString(mePlayer)) + " has left the room!!!!!!!!!");
}

void GameManager::ListenToNetwork(bool listen) {
    if (listen == callbacksRegistered_) return;
    if (listen && gameMode.Get() != GameMode::online) return;
    NetworkClient& net = NetworkClient::Of(device());
    if (listen) {
        net.AddCallbackTarget(this);
    } else {
        net.RemoveCallbackTarget(this);
    }
    callbacksRegistered_ = listen;
}

void GameManager::OnLeftRoom() {
    ShowReconnecting(false);
    // The room hears of a departure before it happens (LeaveMatchRoom); a device that is out of
    // the room already cannot send to it any more.
    if (!std::exchange(relaySent_, false)) {
        Debug::LogWarning(
            "Left the room without telling it: \"RelayInfo\" cannot be sent from outside the "
            "room and is dropped");
        // Out of the room by no choice of its own (the connection was lost or closed): the match
        // cannot go on here, so this device goes back to the menu like one that left.
        if (!gameOver && !hasTriedLeavingRoom && gameMode.Get() == GameMode::online) {
            NetworkClient& net = NetworkClient::Of(device());
            const DisconnectCause cause = net.disconnectCause();
            if (net.IsDisconnected() && cause != DisconnectCause::ClientDisconnect &&
                connectionLostPanel) {
                // The player is told, and goes back through the dialog's button.
                Debug::LogWarning(std::string("Lost the room: ") + DisconnectCauseName(cause));
                hasTriedLeavingRoom = true;
                MatchRecord::Exit();
                connectionLostPanel->SetActive(true);
            } else {
                Debug::Log("The room was lost; back to the menu");
                GotoMenuRPC();
            }
        }
    }
    NetworkClient& net = NetworkClient::Of(device());
    if (net.InRoom()) net.LeaveRoom();
}

void GameManager::StartAdBreak() {
    adTimer = 0;
    everyoneIsReadyToContinue = 0;
    adBreakReported_.clear();
    watchingAdRightNow = true;
    CallOptions all;
    all.buffering = Buffering::Buffered;
    networkView->Call("ShowAdForEveryoneInRoom", all);
}

void GameManager::ShowAdForEveryoneInRoom() {
    if (adBreakPanel) adBreakPanel->SetActive(true);
    adBreakShown_ = true;
    adReported_ = false;
    if (AdsManager* ads = AdsManager::instance.Get().Get()) {
        ads->ShowInterstitialAd();  // reports back when the advert closes or cannot be shown
    } else {
        PlayerReadyAfterAd();
    }
}

bool GameManager::HoldsAdvertsBack() const {
    for (const platform::GameObject* panel :
         {youWonPanel, someoneElseWonPanel, resultPanel, defeatPanel}) {
        if (panel && panel->activeInHierarchy()) return true;
    }
    return false;
}

bool GameManager::SharesAdvertBreaks() const {
    return gameMode.Get() == GameMode::online;
}

void GameManager::PlayerReadyAfterAd() {
    // Offline this device alone was waiting. Online the report belongs to the room's advert
    // break, which the host ends once every member has reported.
    if (gameMode.Get() != GameMode::online) {
        watchingAdRightNow = false;
        return;
    }
    if (!adBreakShown_ || adReported_ || !InOnlineRoom()) return;
    adReported_ = true;
    networkView->Call("SetEveryoneToContinue", Target::Master);
}

void GameManager::SetEveryoneToContinue(const RoomMember& sender) {
    const std::string who = "member " + std::to_string(sender.actorNumber);
    if (!InOnlineRoom() || !NetworkClient::Of(device()).IsMasterClient()) {
        Debug::LogWarning("Dropped \"SetEveryoneToContinue\" from " + who +
                          ": only the host counts the members back from an advert break");
        return;
    }
    if (!watchingAdRightNow) {
        Debug::LogWarning("Dropped \"SetEveryoneToContinue\" from " + who +
                          ": no advert break is under way");
        return;
    }
    if (!adBreakReported_.insert(sender.actorNumber).second) {
        Debug::LogWarning("Dropped \"SetEveryoneToContinue\" from " + who +
                          ": it has already reported back from this advert break");
        return;
    }
    EndAdBreakIfEveryoneIsReady();
}

void GameManager::EndAdBreakIfEveryoneIsReady() {
    const std::vector<RoomMember> members = NetworkClient::Of(device()).PlayerList();
    // Only members still in the room count: one that has left is waited for no longer.
    everyoneIsReadyToContinue =
        static_cast<int>(std::count_if(members.begin(), members.end(), [this](const RoomMember& m) {
            return adBreakReported_.count(m.actorNumber) > 0;
        }));
    if (everyoneIsReadyToContinue < static_cast<int>(members.size())) return;
    watchingAdRightNow = false;
    adBreakReported_.clear();
    CallOptions all;
    all.buffering = Buffering::Buffered;
    networkView->Call("EveryIsReady", all);
}

void GameManager::EveryIsReady() {
    if (adBreakPanel) adBreakPanel->SetActive(false);
    adBreakShown_ = false;
    adReported_ = false;
    watchingAdRightNow = false;  // a host that took over the break counts no more
}

void GameManager::OnMasterSwitched(const RoomMember& newMaster) {
    for (const auto& entry : playerIdPlayerTypeList) {
        if (isStarted && entry.playerId.actorNumber == newMaster.actorNumber) {
            MatchRecord::Host(entry.playerType);
        }
    }
    // The service names the departed host's departure before its successor: the new host
    // passes it on now.
    RemoveSeatsOfDepartedMembers();
    if (!adBreakShown_ || !InOnlineRoom()) return;
    // The reports went to the former host: a new host counts afresh, and every member that is
    // back already says so again.
    if (NetworkClient::Of(device()).IsMasterClient()) {
        watchingAdRightNow = true;
        everyoneIsReadyToContinue = 0;
        adBreakReported_.clear();
    }
    if (adReported_) networkView->Call("SetEveryoneToContinue", Target::Master);
}

void GameManager::OnMemberLeft(const RoomMember&) {
    if (watchingAdRightNow && InOnlineRoom() && NetworkClient::Of(device()).IsMasterClient()) {
        EndAdBreakIfEveryoneIsReady();
    }
    RemoveSeatsOfDepartedMembers();
}

void GameManager::RemoveSeatsOfDepartedMembers() {
    // The service's word that a member is gone (it left without a word, crashed or lost its
    // connection) is the host's to pass on: its seat leaves the match for everyone at once.
    if (!isStarted || gameOver || !InOnlineRoom()) return;
    NetworkClient& net = NetworkClient::Of(device());
    if (!net.IsMasterClient()) return;
    const std::vector<RoomMember> members = net.PlayerList();
    for (const auto& entry : playerIdPlayerTypeList) {
        if (std::find(members.begin(), members.end(), entry.playerId) != members.end()) continue;
        if (!GetPlayerFromPlayerType(entry.playerType)) continue;  // its seat has gone already
        if (DepartureAnnounced(entry.playerType)) continue;        // and is on its way out
        Debug::Log("Member " + std::to_string(entry.playerId.actorNumber) +
                   " has left the room; its seat " + ToString(entry.playerType) + " leaves");
        networkView->Call("OnManLeft", ThroughTheService(Buffering::Buffered), entry.playerType);
    }
}
