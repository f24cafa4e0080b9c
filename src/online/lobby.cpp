// The online lobby: connection, room list, quick matches, creating and joining rooms, and the
// waiting room up to the host's start. The party table of the waiting room is in lobby_parties.cpp.
#include "online/lobby.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "match/match_settings.h"
#include "online/connection_notice.h"
#include "online/quick_match.h"
#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/net/network_view.h"
#include "platform/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"

using platform::net::CallInfo;
using platform::net::CallOptions;
using platform::net::JoinFailure;
using platform::net::NetworkClient;
using platform::net::Room;
using platform::net::RoomInfo;
using platform::net::RoomMember;
using platform::net::RoomOperation;
using platform::net::Target;

namespace {

// Null is skipped here, so the many optional scene references need no check at each call.
void Show(platform::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void SetText(platform::Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

// ---- Room-list entry

void twoPlayerLobby::OnEnable() {
    auto* button = bt ? bt->GetComponent<platform::Button>() : nullptr;
    // A listener_ of 0 or more means a handler is attached already, so the extra call from Start
    // cannot add a second one.
    if (!button || listener_ >= 0) return;
    // The name is read when the button is pressed, not now, because OnRoomListUpdate fills in
    // RoomName only after the entry has been made.
    listener_ = button->onClick.AddListener([this] {
        if (lobby && RoomName) lobby->JoinRoomByName(RoomName->text);
    });
}

void twoPlayerLobby::Start() {
    // Made while its list was showing, the entry was enabled before its fields were set.
    if (listener_ < 0) OnEnable();
}

void twoPlayerLobby::OnDisable() {
    // One handler per entry, however often the list is shown.
    if (auto* button = bt ? bt->GetComponent<platform::Button>() : nullptr)
        button->onClick.RemoveListener(listener_);
    // Back to -1, so that the next OnEnable attaches a handler again.
    listener_ = -1;
}

// ---- Life of the lobby

NetworkClient& Lobby::client() const {
    return NetworkClient::Of(device());
}

std::string Lobby::ThemeTag() {
    switch (MatchSettings::Current().theme) {
        case MatchTheme::Political:
            return online::THEME_POLITICAL;
        case MatchTheme::Filmy:
            return online::THEME_FILMY;
        case MatchTheme::Cricket:
            break;
    }
    return "";
}

void Lobby::PlaySound(int cue) const {
    if (AudioManager* sound = AudioManager::instance()) sound->PlayOneShotAudio(cue);
}

void Lobby::OnEnable() {
    if (started_ && !registered_) {
        client().AddCallbackTarget(this);
        registered_ = true;
    }
    // Opened again: the callbacks of the time the panel was hidden were not heard.
    if (started_) Refresh();
    // The play menu's count comes with the way in: the 3 and 4 buttons make rooms of that size.
    numberOfPlayers = static_cast<uint8_t>(MatchSettings::Current().numberOfPlayers);
    ShowCount(numberOfPlayers);
}

void Lobby::OnDisable() {
    if (registered_) client().RemoveCallbackTarget(this);
    registered_ = false;
}

// After OnDisable registered_ is already false, so the target is not removed a second time.
void Lobby::OnDestroy() {
    if (registered_) client().RemoveCallbackTarget(this);
    registered_ = false;
}

void Lobby::Start() {
    started_ = true;
    client().AddCallbackTarget(this);
    registered_ = true;
    // A room this device is still in belongs to a match or a waiting room it has left: out of
    // it first, or the lobby would wait for a connection that is busy with that room.
    if (client().InRoom()) {
        Debug::Log("Leaving the room of an earlier match before the lobby opens");
        client().LeaveRoom();
    }
    Show(StartGameButton, false);
    Show(ClientWaiting, false);
    Show(MasterWaiting, false);
    Show(LobbyObject, false);
    Refresh();
}

void Lobby::Refresh() {
    if (MatchSettings::Current().gameMode != GameMode::online) return;
    // Members follow the host's level loads: the match starts that way.
    client().automaticallySyncScene = true;
    if (client().IsDisconnected()) {
        Connect();
    } else if (client().InLobby()) {
        // The list as it stands (back from a match, or the panel hidden meanwhile).
        OnJoinedLobby();
        OnRoomListUpdate(client().RoomList());
    } else if (client().IsConnected() && !client().InRoom()) {
        client().JoinLobby();
    }
    // Still connecting: OnConnectedToMaster joins the lobby.
}

void Lobby::Connect() {
    platform::net::NetworkSettings settings = connectionSettings.Get();
    // An address already in connectionSettings wins; the platform's room service is used only when
    // the host is empty. The address is filled into a local copy and not written back.
    if (settings.host.empty()) {
        platform::net::SetServiceAddress(platform::CurrentSettings().roomService, settings);
    }
    if (!client().ConnectUsingSettings(settings)) {
        ShowJoinFailure("Cannot reach the room service.");
    }
}

std::string Lobby::RoomCountLine(int members, int capacity) {
    return std::to_string(members) + " of " + std::to_string(capacity) +
           (capacity == 1 ? " player" : " players");
}

std::string Lobby::CountdownLine(float secondsLeft) {
    // Whole seconds, halves to the even neighbour (the default rounding of nearbyint); never
    // below 0 in the last frame.
    char text[64];
    std::snprintf(text, sizeof text, "Starting against the computer in %.0f s",
                  static_cast<double>(std::max(0.0f, std::nearbyint(secondsLeft))));
    return text;
}

void Lobby::ShowRoomCount() {
    // Every member counts the room it is in: the count needs no word from the host.
    const platform::net::Room* room = client().CurrentRoom();
    const std::string line =
        room ? RoomCountLine(static_cast<int>(client().PlayerList().size()), room->maxPlayers) : "";
    if (roomCountText && roomCountText->text != line) SetText(roomCountText, line);
}

void Lobby::Update() {
    ShowRoomCount();
    if (!startCountdownToCheckForPlayers) return;
    countdownCounterForCheckingPlayer -= device().time.deltaTime;
    SetText(coundownTimerForCheckingPlayersText, CountdownLine(countdownCounterForCheckingPlayer));
    if (countdownCounterForCheckingPlayer >= 0) return;

    // Nobody came: the host plays against the computer instead, and is told so.
    StopCountdown();
    SetText(fallbackNotice, FALLBACK_NOTICE);
    Debug::Log(FALLBACK_NOTICE);
    if (client().InRoom()) {
        networkView->Call("GotoMenuClientRPC", Target::Others);
        client().LeaveRoom();
    }
    MatchSettings& settings = MatchSettings::Current();
    settings.isFirstVariant = false;
    settings.isSecondVariant = false;
    settings.numberOfPlayers = 2;
    settings.gameMode = GameMode::vsai;
    if (startGame) startGame();
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void Lobby::StopCountdown() {
    startCountdownToCheckForPlayers = false;
    SetText(coundownTimerForCheckingPlayersText, "");
}

// ---- The room service's callbacks

void Lobby::OnConnectedToMaster() {
    Debug::Log("Connected to Master");
    client().JoinLobby();
}

void Lobby::OnJoinedLobby() {
    Debug::Log("Player Joined Lobby");
    Show(LobbyObject, true);
}

void Lobby::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    // Only the rooms of this theme: a room of the other theme plays another board and parties.
    const std::string theme = ThemeTag();
    // The list is rebuilt from nothing on each update. QuickMatchOf searches roomInfo later, so a
    // quick match picks only among rooms of this theme too.
    roomInfo.clear();
    for (const RoomInfo& r : rooms) {
        if (r.theme == theme) roomInfo.push_back(r);
    }
    // Lets QuickMatchOf act; until a first list has come it returns at once, even if that list
    // turns out to be empty.
    roomListReceived = true;
    SetText(RoomAvailable, "");
    if (RoomsParent) {
        // Counts down so that removing a child cannot shift the index of those still to be
        // visited.
        for (int i = RoomsParent->childCount() - 1; i >= 0; --i)
            device().Destroy(&RoomsParent->GetChild(i)->gameObject());
    }
    Debug::Log("RoomLIst length " + std::to_string(client().CountOfRooms()) + "  " +
               std::to_string(roomInfo.size()));
    std::string names;
    int row = 0;
    for (const RoomInfo& r : roomInfo) {
        // The rows are optional: without goButton or RoomsParent the rooms still appear as plain
        // text in RoomAvailable.
        if (goButton && RoomsParent) {
            if (twoPlayerLobby* entry = goButton(RoomsParent, row++)) {
                entry->lobby = this;
                SetText(entry->RoomName, r.name);
                SetText(entry->playerCount2, std::to_string(r.playerCount));
                SetText(entry->by2, "/" + std::to_string(r.maxPlayers));
                if (entry->bt) entry->bt->name = r.name;
            }
        }
        names += r.name + "\n";
    }
    SetText(RoomAvailable, names);
}

void Lobby::OnJoinedRoom() {
    SetText(joinFailedText, "");
    SetText(fallbackNotice, "");
    quickMatching_ = false;
    if (client().IsMasterClient()) {
        selectedPartyList.assign(4, -1);
        slotMembers_ = {};
        roomWasVisible_ = client().CurrentRoom()->isVisible;
        startCountdownToCheckForPlayers = true;
        countdownCounterForCheckingPlayer = countdownTimerForCheckingPlayers;
    }
    CallOptions toHost;
    toHost.target = Target::Master;
    networkView->Call("OnPlayerJoinedROOM", toHost, client().LocalPlayer());
    // The room's own name: a quick match or a pick from the list leaves the name field empty.
    SetText(playerRoomNameText,
            client().CurrentRoom() ? online::ShownRoomName(client().CurrentRoom()->name) : "");
    Show(roomPanel, true);
}

void Lobby::OnJoinFailed(const JoinFailure& failure) {
    Debug::Log("Joining a room failed: " + failure.message);
    if (quickMatching_ && failure.operation == RoomOperation::JoinOrCreate &&
        quickRoomNumber_ < online::QUICK_ROOMS_TRIED) {
        // Full, playing already or of another theme: the next quick room.
        JoinOrCreate(online::QuickRoomName(numberOfPlayers, ++quickRoomNumber_), true);
        return;
    }
    quickMatching_ = false;
    if (failure.operation == RoomOperation::JoinRandom) {
        Show(ClientWaiting, false);
        if (client().InRoom()) client().LeaveRoom();
        SetIsRoomOpen(false);
        PCreate2P();
        return;
    }
    // The lobby stays where it is, so the player may try again; the service's words say why.
    ShowJoinFailure(failure.message);
}

void Lobby::OnDisconnected(platform::net::DisconnectCause cause) {
    if (cause == platform::net::DisconnectCause::ClientDisconnect) return;
    // Out of every room: the waiting room, its countdown and a quick match that was looking
    // for a room all stop.
    ExitWindow();
    quickMatching_ = false;
    Show(LobbyObject, false);
    roomListReceived = false;
    const std::string text = online::ConnectionNotice(cause, client().disconnectReason());
    Debug::LogWarning("Lobby: " + text);
    SetText(connectionLostText, text);
    Show(connectionLostPanel, true);
}

void Lobby::OnConnectionInterrupted() {
    Debug::LogWarning(std::string("Lobby: ") + online::RECONNECTING);
    SetText(connectionLostText, online::RECONNECTING);
    Show(connectionLostPanel, true);
}

void Lobby::OnServiceNotice(const std::string& text) {
    // The client has logged it, made printable.
    ShowJoinFailure(text);
}

void Lobby::OnRejoinedRoom() {
    Show(connectionLostPanel, false);
}

void Lobby::CloseConnectionNotice() {
    // Given up while getting back into the room: the room is left for good.
    if (client().IsRejoining()) client().Disconnect();
    Show(connectionLostPanel, false);
    if (backToMenu) backToMenu();
}

void Lobby::ShowJoinFailure(const std::string& text) {
    SetText(joinFailedText, text);
}

void Lobby::OnMemberLeft(const RoomMember& member) {
    // A member that dropped out said nothing: its slot is freed as if it had.
    if (!client().IsMasterClient() || selectedPartyList.size() != 4) return;
    const int slot = SlotOf(member.actorNumber);
    // No slot is held, for instance because the member's own leaving call has released it already,
    // so the departure is not handled twice.
    if (slot < 0) return;
    Debug::Log("Member " + std::to_string(member.actorNumber) +
               " left without a word; its party is free again");
    // The call info is filled in by hand so that a silent departure takes the same path as an
    // announced one. Passing the party the slot really holds keeps the mismatch warning there from
    // firing.
    CallInfo info;
    info.sender = member;
    OnPlayerLeftROOM(info, selectedPartyList[slot]);
}

// ---- Buttons

void Lobby::CreateRoom() {
    Show(createRoomList, true);
    // Opening the panel sets the size back to two, so an earlier choice of 3 or 4 does not carry
    // over unseen.
    SetNumPlayersTo2();
}

void Lobby::ShowPlayerCount(int n) {
    SetText(PlayerCount, std::to_string(n));
    Show(playerCountLabel, true);
}

void Lobby::ShowCount(int count) {
    // Marker 0 stands for two players, so a count of 3 lights marker 1. A count outside 2..4
    // lights none.
    for (int i = 0; i < 3; ++i) Show(countMarkers[i], i + 2 == count);
}

void Lobby::SetNumPlayersTo2() {
    numberOfPlayers = 2;
    ShowCount(2);
}

void Lobby::SetNumPlayersTo3() {
    numberOfPlayers = 3;
    ShowCount(3);
}

void Lobby::SetNumPlayersTo4() {
    numberOfPlayers = 4;
    ShowCount(4);
}

void Lobby::SetIsRoomOpen(bool isOpen) {
    isRoomOpen = isOpen;
    SetText(roomOpenCloseText, isOpen ? "PUBLIC" : "PRIVATE");
}

void Lobby::JoinOrCreate(const std::string& name, bool visible) {
    platform::net::RoomOptions options;
    // The size is read from the member here, so a caller that needs a particular one must set
    // numberOfPlayers first, as QuickMatchOf does with its capacity.
    options.maxPlayers = numberOfPlayers;
    options.isVisible = visible;
    options.theme = ThemeTag();
    client().JoinOrCreateRoom(name, options);
}

void Lobby::CreateNamedRoom(bool visible) {
    Show(createRoomList, false);
    std::string name = createRoomText ? createRoomText->text() : "";
    if (name.empty()) name = "VESSA_ROOM" + std::to_string(device().cosmeticRandom.Range(1, 999));
    JoinOrCreate(name, visible);
}

// The visibility follows the PUBLIC or PRIVATE setting, and the size is whatever numberOfPlayers
// holds.
void Lobby::PCreate2P() {
    CreateNamedRoom(isRoomOpen);
}

// Asks for a listed room whatever isRoomOpen says; the size again comes from numberOfPlayers.
void Lobby::PCreate4P() {
    CreateNamedRoom(true);
}

void Lobby::QuickMatchOf(int players) {
    if (!roomListReceived) return;
    Show(createRoomList, false);
    numberOfPlayers = static_cast<uint8_t>(players);
    // The rooms every program's quick match uses, whoever comes first: a window and a headless
    // program meet in the same room.
    quickMatching_ = true;
    quickRoomNumber_ = 0;
    JoinOrCreate(online::QuickRoomName(players, quickRoomNumber_), true);
}

void Lobby::QuickMatch() {
    QuickMatchOf(numberOfPlayers);
}

void Lobby::TwoPlayerQuickMatch() {
    // A room it makes is for two, as the button says.
    QuickMatchOf(2);
}

void Lobby::fourPlayerQuickMatch() {
    QuickMatchOf(4);
}

void Lobby::JoinRoom() {
    Show(joinRoomList, true);
}

void Lobby::PlayWithFriends() {
    Show(friendsPanel, true);
}

void Lobby::JoinRoomByName(platform::InputField* inputField) {
    if (inputField) JoinRoomByName(inputField->text());
}

void Lobby::JoinRoomByName(const std::string& t) {
    client().JoinRoom(t, ThemeTag());
}

void Lobby::StartTheGame() {
    // A second press must not send the two match calls again. ExitWindow clears the flag for the
    // next room.
    if (clickedStartGame) return;
    clickedStartGame = true;
    Show(StartGameButton, false);
    Show(roomStartButton, false);
    Show(ClientWaiting, false);
    const int n = static_cast<int>(client().PlayerList().size());
    Debug::Log("Players : " + std::to_string(n));
    // The room is closed and unlisted before the match calls go out, so that nobody joins a match
    // that is already starting.
    client().SetRoomOpen(false);
    client().SetRoomVisible(false);
    if (n < 2 || n > 4) return;
    // Seat colours follow the member list at the match's set-up, so the parties go in that order.
    std::array<int32_t, 4> parties{-1, -1, -1, -1};
    const std::vector<RoomMember> members = client().PlayerList();
    // A member without a slot leaves its entry at -1, which SetPlayers accepts as no party. If the
    // first member holds slot 2 and that slot has party 1, parties[0] becomes 1.
    for (size_t i = 0; i < members.size() && i < 4; ++i) {
        if (const int slot = SlotOf(members[i].actorNumber); slot >= 0)
            parties[i] = selectedPartyList[slot];
    }
    // SetPlayers goes out before startmatch, so the seat count and parties are stored before the
    // level loads. The four entries land in its red, yellow, green and blue parameters in that
    // order: the second member's party is yellow's.
    networkView->Call("SetPlayers", Target::All, n, parties[0], parties[1], parties[2], parties[3]);
    networkView->Call("startmatch", Target::All);
}

void Lobby::ExitBtn() {
    if (client().InRoom()) client().LeaveRoom();
    Show(MasterWaiting, false);
    Show(ClientWaiting, false);
}

void Lobby::ExitWindow() {
    if (client().InRoom()) {
        if (client().IsMasterClient()) {
            networkView->Call("GotoMenuClientRPC", Target::Others);
        } else {
            CallOptions toHost;
            toHost.target = Target::Master;
            networkView->Call("OnPlayerLeftROOM", toHost,
                              MatchSettings::Current().selectedPartyIndex);
        }
        client().LeaveRoom();
    }
    // Out of the room, nobody is waiting for the host's countdown.
    StopCountdown();
    SetText(fallbackNotice, "");
    Show(createRoomList, false);
    Show(joinRoomList, false);
    Show(friendsPanel, false);
    Show(roomPanel, false);
    SetText(PlayerCount, "");
    Show(playerCountLabel, false);
    clickedStartGame = false;
    Show(roomStartButton, false);
    Show(searchingIndicator, true);
    Show(waitingIndicator, false);
    if (platform::Transform* list = ThemePartyList()) {
        for (int k = 0; k < list->childCount(); ++k) {
            for (int e = 0; e < 3; ++e) SetMark(k, e, false);
        }
    }
}

void Lobby::ShowBoard() {
    buttonIndex %= 3;
    Debug::Log("buttonIndex" + std::to_string(buttonIndex));
    for (int i = 0; i < 3; ++i) Show(BUttonIndex[i], i == buttonIndex);
    MatchSettings::Current().selectedBoard = buttonIndex;
    Debug::Log("buttonIndex" + std::to_string(buttonIndex));
    for (int i = 0; i < 3; ++i) Show(bOARDiNDEX[i], i == buttonIndex);
}

void Lobby::LeftBtn() {
    --buttonIndex;
    if (buttonIndex < 0) buttonIndex = 2;
    ShowBoard();
}

void Lobby::RightBtn() {
    ++buttonIndex;
    ShowBoard();
}

// ---- The room's calls

void Lobby::RegisterCalls() {
    if (!networkView) return;
    auto hostOnly = [this](const CallInfo& info, const char* name) {
        if (info.senderWasMaster) return true;
        device().log.Warning(std::string("Lobby: '") + name + "' from actor " +
                             std::to_string(info.sender.actorNumber) +
                             ", who is not the host; dropped");
        return false;
    };
    networkView->Register("WelcomeBack", [] {});
    networkView->Register("OnPlayerJoinedROOM", [this](const CallInfo& info, RoomMember m) {
        OnPlayerJoinedROOM(info, m);
    });
    networkView->Register("OnPlayerLeftROOM", [this](const CallInfo& info, int32_t index) {
        OnPlayerLeftROOM(info, index);
    });
    networkView->Register("SetSearchingForPlayersGameObject", [this, hostOnly](const CallInfo& i) {
        if (hostOnly(i, "SetSearchingForPlayersGameObject")) Show(searchingIndicator, false);
    });
    networkView->Register("SetWaitingForHostGameObject", [this, hostOnly](const CallInfo& i) {
        if (hostOnly(i, "SetWaitingForHostGameObject")) Show(waitingIndicator, true);
    });
    networkView->Register("SetPlayerNumberInPartySelectRoom",
                          [this, hostOnly](const CallInfo& i, uint8_t count) {
                              if (hostOnly(i, "SetPlayerNumberInPartySelectRoom"))
                                  SetPlayerNumberInPartySelectRoom(count);
                          });
    networkView->Register("GotoMenuClientRPC", [this, hostOnly](const CallInfo& i) {
        if (hostOnly(i, "GotoMenuClientRPC") && backToMenu) backToMenu();
    });
    networkView->Register("SetPlayers", [this, hostOnly](const CallInfo& i, int32_t val, int32_t r,
                                                         int32_t y, int32_t g, int32_t b) {
        if (hostOnly(i, "SetPlayers")) SetPlayers(val, r, y, g, b);
    });
    networkView->Register("startmatch", [this, hostOnly](const CallInfo& i) {
        if (hostOnly(i, "startmatch")) startmatch();
    });
    networkView->Register("SelectPlayerServerRpc", [this](const CallInfo& info, int32_t previous,
                                                          int32_t next, RoomMember sender) {
        SelectPlayerServerRpc(info, previous, next, sender);
    });
    networkView->Register(
        "SetOtherSelectPlayerClientRpc",
        [this, hostOnly](const CallInfo& i, int32_t previous, int32_t next, RoomMember member) {
            if (hostOnly(i, "SetOtherSelectPlayerClientRpc"))
                SetOtherSelectPlayerClientRpc(previous, next, member);
        });
    networkView->Register("SetSpecificPlayerClientRpc",
                          [this, hostOnly](const CallInfo& i, int32_t index, RoomMember member) {
                              if (hostOnly(i, "SetSpecificPlayerClientRpc"))
                                  SetSpecificPlayerClientRpc(index, member);
                          });
    networkView->Register("RemoveSelectPlayerClientRPC",
                          [this, hostOnly](const CallInfo& i, int32_t index) {
                              if (hostOnly(i, "RemoveSelectPlayerClientRPC"))
                                  RemoveSelectPlayerClientRPC(index);
                          });
}

void Lobby::OnMemberReturned(const RoomMember& member) {
    if (networkView && client().IsMasterClient()) networkView->CallTo("WelcomeBack", member);
}

void Lobby::OnMemberEntered(const RoomMember& member) {
    // The service's word is enough: a member whose program has no lobby (a headless quick
    // match) never announces itself, and is seated all the same.
    if (!client().IsMasterClient() || selectedPartyList.size() != 4) return;
    Arrive(member);
}

void Lobby::OnPlayerJoinedROOM(const CallInfo& info, const RoomMember& playerWhoJoined) {
    if (!client().IsMasterClient()) return;
    if (info.sender.actorNumber != playerWhoJoined.actorNumber) {
        device().log.Warning("Lobby: actor " + std::to_string(info.sender.actorNumber) +
                             " announced the arrival of actor " +
                             std::to_string(playerWhoJoined.actorNumber) + "; dropped");
        return;
    }
    // Seated already when the service reported it.
    if (SlotOf(playerWhoJoined.actorNumber) >= 0) return;
    Arrive(playerWhoJoined);
}

void Lobby::Arrive(const RoomMember& playerWhoJoined) {
    const int n = static_cast<int>(client().PlayerList().size());
    if (n == 4) {
        client().SetRoomVisible(false);
        client().SetRoomOpen(false);
    }
    ShowPlayerCount(n);
    if (n >= 2) {
        Show(roomStartButton, true);
        CallOptions all;
        all.target = Target::All;
        all.buffering = platform::net::Buffering::Buffered;
        all.viaServer = true;
        networkView->Call("SetSearchingForPlayersGameObject", all);
        CallOptions others = all;
        others.target = Target::Others;
        others.viaServer = false;
        networkView->Call("SetWaitingForHostGameObject", others);
    } else {
        Show(StartGameButton, false);
    }
    CallOptions all;
    all.target = Target::All;
    all.buffering = platform::net::Buffering::Buffered;
    all.viaServer = true;
    networkView->Call("SetPlayerNumberInPartySelectRoom", all, numberOfPlayers);
    AssignParty(playerWhoJoined);
    if (playerWhoJoined.actorNumber != client().LocalPlayer().actorNumber) StopCountdown();
}

void Lobby::OnPlayerLeftROOM(const CallInfo& info, int32_t index) {
    if (!client().IsMasterClient()) return;
    const Room* room = client().CurrentRoom();
    // The leaver's word comes before the service's notice of its departure: it is not counted.
    int n = 0;
    // Each comparison adds 1 for a member other than the sender. With three listed, the leaver
    // among them, n is 2; if the leaver is already off the list, the two that remain give 2 as
    // well.
    for (const RoomMember& m : client().PlayerList()) n += m.actorNumber != info.sender.actorNumber;
    // A private room stays private: only a listed room is listed again.
    if (n <= 3 && room) {
        client().SetRoomOpen(true);
        if (roomWasVisible_) client().SetRoomVisible(true);
    }
    ShowPlayerCount(n);
    // The same minimum of two that StartTheGame and SetPlayers demand, so a host left alone is not
    // offered a start.
    Show(StartGameButton, n > 1);
    Show(roomStartButton, n > 1);
    // The slot of the member that left, whatever party it names.
    const int slot = SlotOf(info.sender.actorNumber);
    // Without a slot there is nothing to free, and the index -1 must not reach selectedPartyList
    // below.
    if (slot < 0) return;
    // A differing party is only logged; the slot is released all the same, so that it does not
    // stay taken by someone who has gone.
    if (selectedPartyList[slot] != index) {
        device().log.Warning("Lobby: actor " + std::to_string(info.sender.actorNumber) +
                             " left naming party " + std::to_string(index) + " but held " +
                             std::to_string(selectedPartyList[slot]));
    }
    ReleaseSlot(slot);
}

void Lobby::SetPlayerNumberInPartySelectRoom(uint8_t count) {
    // Any other count leaves the present layout standing, where the three lines below would hide
    // all of them.
    if (count < 2 || count > 4) return;
    Show(playerBalletFourPlayer, count == 4);
    Show(playerBalletThreePlayer, count == 3);
    Show(playerBalletTwoPlayer, count == 2);
}

void Lobby::SetPlayers(int32_t val, int32_t red, int32_t yellow, int32_t green, int32_t blue) {
    if (val < 2 || val > 4) {
        device().log.Warning("Lobby: 'SetPlayers' for " + std::to_string(val) +
                             " players; dropped");
        return;
    }
    for (int32_t p : {red, yellow, green, blue}) {
        if (p != -1 && !ValidParty(p)) {
            device().log.Warning("Lobby: 'SetPlayers' names party " + std::to_string(p) +
                                 ", which the theme does not have; dropped");
            return;
        }
    }
    MatchSettings& settings = MatchSettings::Current();
    settings.numberOfPlayers = val;
    settings.redPartyIndex = red;
    settings.yellowPartyIndex = yellow;
    settings.greenPartyIndex = green;
    settings.bluePartyIndex = blue;
}

void Lobby::startmatch() {
    Show(LobbyObject, false);
    const MatchTheme mode = MatchSettings::Current().theme;
    if (mode == MatchTheme::Cricket) return;
    // The host's load brings the others along; a member loading by itself would load twice.
    if (!client().IsMasterClient() && client().automaticallySyncScene) return;
    client().LoadLevel(mode == MatchTheme::Political ? "PoliticalMainScene" : "FilmyMainScene");
}
