#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/net/network_client.h"

namespace platform {
class GameObject;
class InputField;
class Text;
class Transform;
namespace net {
class NetworkView;
}
}  // namespace platform

class Lobby;

// One entry of the lobby's room list: a button named after the room that joins it when tapped.
class twoPlayerLobby : public platform::Behaviour {
  public:
    platform::Text* playerCount2 = nullptr;
    platform::GameObject* bt = nullptr;
    platform::Text* RoomName = nullptr;
    platform::Text* by2 = nullptr;
    Lobby* lobby = nullptr;

    // Hooks the button up to join the room its name text names at the moment of the tap.
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    int listener_ = -1;
};

// The online lobby of one theme's lobby panel: the connection to the room service, the room list,
// quick matches, creating and joining rooms, and the waiting room with its party table, which only
// the room's host keeps. The host starts the match for everyone.
class Lobby : public platform::Behaviour, public platform::net::NetworkCallbacks {
  public:
    static constexpr int POLITICAL_PARTY_COUNT = 8;
    static constexpr int FILMY_PARTY_COUNT = 7;
    // The number each theme's lobby view has on every device (the match uses 1 and 2).
    static constexpr int POLITICAL_VIEW_ID = 3;
    static constexpr int FILMY_VIEW_ID = 4;
    // Longest room name a player may type.
    static constexpr int MAX_ROOM_NAME = 24;
    static constexpr const char* FALLBACK_NOTICE =
        "Nobody joined in time: starting a game against the computer";
    // The waiting room's count line: "2 of 4 players".
    static std::string RoomCountLine(int members, int capacity);
    // The host's countdown line, in whole seconds (halves to the even neighbour).
    static std::string CountdownLine(float secondsLeft);

    // Where the room service is; set by the program (with its in-process fallback) and by tests.
    // Empty host: the address of the settings file.
    static inline platform::DeviceStatic<platform::net::NetworkSettings> connectionSettings{};

    // ---- Scene references
    platform::GameObject* LobbyObject = nullptr;
    platform::InputField* createRoomText = nullptr;
    platform::GameObject* StartGameButton = nullptr;
    platform::Text* PlayerCount = nullptr;
    platform::GameObject* playerCountLabel = nullptr;  // shown with the host's count
    platform::Text* RoomAvailable = nullptr;
    std::array<platform::GameObject*, 3> BUttonIndex{};
    std::array<platform::GameObject*, 3> bOARDiNDEX{};
    int buttonIndex = 0;
    platform::GameObject* ClientWaiting = nullptr;
    platform::GameObject* MasterWaiting = nullptr;
    platform::GameObject* createRoomList = nullptr;
    platform::GameObject* joinRoomList = nullptr;
    platform::GameObject* friendsPanel = nullptr;
    // Builds one room-list entry under RoomsParent in a row of the list (the scene's template).
    std::function<twoPlayerLobby*(platform::Transform* parent, int row)> goButton;
    platform::Transform* RoomsParent = nullptr;
    // The menu this lobby sits in (set by the scene): starts the match once the room is full,
    // and goes back to the menu's first panel when the host sends everyone back.
    std::function<void()> startGame;
    std::function<void()> backToMenu;
    platform::GameObject* roomPanel = nullptr;
    platform::Text* playerRoomNameText = nullptr;
    platform::GameObject* playerBalletTwoPlayer = nullptr;
    platform::GameObject* playerBalletThreePlayer = nullptr;
    platform::GameObject* playerBalletFourPlayer = nullptr;
    platform::GameObject* roomStartButton = nullptr;
    platform::GameObject* searchingIndicator = nullptr;
    platform::GameObject* waitingIndicator = nullptr;
    platform::Transform* politicalSelectionTransform = nullptr;
    platform::Transform* filmySelectionTransform = nullptr;
    std::array<platform::GameObject*, 3> countMarkers{};  // 2, 3 and 4 players
    platform::Text* roomOpenCloseText = nullptr;
    platform::Text* coundownTimerForCheckingPlayersText = nullptr;
    // "<n> of <m> players" on every member's waiting room, from the room as this member sees it.
    platform::Text* roomCountText = nullptr;
    // The line that says the room gave way to a game against the computer.
    platform::Text* fallbackNotice = nullptr;
    // The dialog that says the room service is gone, and its line.
    platform::GameObject* connectionLostPanel = nullptr;
    platform::Text* connectionLostText = nullptr;
    // Why the last join or create did not happen; empty when it did.
    platform::Text* joinFailedText = nullptr;
    platform::net::NetworkView* networkView = nullptr;

    // ---- State
    std::vector<platform::net::RoomInfo> roomInfo;
    bool roomListReceived = false;
    uint8_t numberOfPlayers = 2;
    std::vector<int32_t> selectedPartyList;
    bool clickedStartGame = false;
    bool isRoomOpen = true;
    bool startCountdownToCheckForPlayers = false;
    static constexpr float countdownTimerForCheckingPlayers = 30.0f;
    float countdownCounterForCheckingPlayer = 0;
    int currentlyLookingAtFilmyIndex = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // ---- Buttons
    // Shows the create-room panel with two players chosen.
    void CreateRoom();
    // Chooses the player count of a room made here.
    void SetNumPlayersTo2();
    void SetNumPlayersTo3();
    void SetNumPlayersTo4();
    // Public (listed) or private (joined by name only) for a room made here.
    void SetIsRoomOpen(bool isOpen);
    // Makes a room, public or private as chosen; PCreate4P always makes a public one.
    void PCreate2P();
    void PCreate4P();
    // Joins the first listed room that fits, or makes a public one.
    void QuickMatch();
    void TwoPlayerQuickMatch();
    void fourPlayerQuickMatch();
    // Shows the room list, or the play-with-friends panel.
    void JoinRoom();
    void PlayWithFriends();
    // Joins a room by the name in a field, or by a name.
    void JoinRoomByName(platform::InputField* inputField);
    void JoinRoomByName(const std::string& t);
    // The host starts the match for every member.
    void StartTheGame();
    // Leaves the room if in one.
    void ExitBtn();
    // Leaves the room and resets the lobby's panels; the menu's Back and Back2 call it.
    void ExitWindow();
    // The button of the connection dialog: closes it and goes back to the menu's first panel.
    void CloseConnectionNotice();
    // Moves the lobby's board selector.
    void LeftBtn();
    void RightBtn();

    // ---- Parties
    // Asks the host for a party of the theme.
    void SelectPlayer(int index);
    // Moves the film carousel one party and asks for it; nothing at either end.
    void FilmyLeftSelect();
    void FilmyRightSelect();
    // Host: the lowest party of the theme that no member holds, or -1.
    int GetFirstUnusedParty() const;
    // Host: whether a member holds the party.
    bool IsPartyUsed(int partyIndex) const;

    // ---- Callbacks of the room service
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnRoomListUpdate(const std::vector<platform::net::RoomInfo>& rooms) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override {}
    void OnJoinFailed(const platform::net::JoinFailure& failure) override;
    void OnMemberLeft(const platform::net::RoomMember& member) override;
    void OnMemberEntered(const platform::net::RoomMember& member) override;
    // A member is back from a dropped connection: the host's word to it alone lets the room's
    // calls flow to it again (its waiting room stands as it was).
    void OnMemberReturned(const platform::net::RoomMember& member) override;
    // The room service is gone (or refused this device): the dialog says so.
    void OnDisconnected(platform::net::DisconnectCause cause) override;
    // The connection dropped in a room and is being made again / is back: the dialog says so
    // meanwhile (its MENU gives up).
    void OnConnectionInterrupted() override;
    // The service's word to every member, shown where the lobby says why a join failed.
    void OnServiceNotice(const std::string& text) override;
    void OnRejoinedRoom() override;

    // ---- Handlers of the room's calls
    void OnPlayerJoinedROOM(const platform::net::CallInfo& info,
                            const platform::net::RoomMember& playerWhoJoined);
    void OnPlayerLeftROOM(const platform::net::CallInfo& info, int32_t index);
    void SetPlayerNumberInPartySelectRoom(uint8_t count);
    void SetPlayers(int32_t val, int32_t red, int32_t yellow, int32_t green, int32_t blue);
    void startmatch();

    // The theme's tag on the rooms of this lobby ("Political", "Filmy"; empty for Cricket).
    static std::string ThemeTag();
    // The members holding each slot of the host's table (actor numbers, 0 for none).
    const std::array<int, 4>& slotMembers() const { return slotMembers_; }

    // Registers the handlers of the room's calls on networkView; the scene calls it once.
    void RegisterCalls();

  private:
    platform::net::NetworkClient& client() const;
    platform::Transform* ThemePartyList() const;
    int ThemePartyCount() const;
    void PlaySound(int cue) const;
    // Connects, or joins the service's lobby, or shows its room list, as the connection stands.
    void Refresh();
    void Connect();
    void ShowJoinFailure(const std::string& text);
    // Joins or makes the first quick room for that many players.
    void QuickMatchOf(int players);
    // Host: a member has come into the waiting room (by its own word or the service's).
    void Arrive(const platform::net::RoomMember& member);
    void JoinOrCreate(const std::string& name, bool visible);
    // A room named by the name field, or "VESSA_ROOM" and a number.
    void CreateNamedRoom(bool visible);
    void ShowCount(int count);
    // The host's count of members in the room.
    void ShowPlayerCount(int n);
    // Writes the count line of the waiting room.
    void ShowRoomCount();
    void ShowBoard();
    void StopCountdown();
    void SetMark(int index, int element, bool shown);
    void PlaceFilmList(int k);
    // Host: the party table's parts of the arrival and the departure.
    void AssignParty(const platform::net::RoomMember& newcomer);
    void ReleaseSlot(int slot);
    // The lowest slot held by that member (0: the lowest free slot), or -1.
    int SlotOf(int actorNumber) const;
    void SelectPlayerServerRpc(const platform::net::CallInfo& info, int32_t previousIndex,
                               int32_t newIndex, const platform::net::RoomMember& sender);
    void SetOtherSelectPlayerClientRpc(int32_t previousIndex, int32_t newIndex,
                                       const platform::net::RoomMember& member);
    void SetSpecificPlayerClientRpc(int32_t index, const platform::net::RoomMember& member);
    void RemoveSelectPlayerClientRPC(int32_t index);
    bool ValidParty(int index) const;

    bool registered_ = false;
    bool started_ = false;
    // A quick match is looking for its room (the number of the quick room tried last).
    bool quickMatching_ = false;
    int quickRoomNumber_ = 0;
    // Whether the host made its room listed; departures reopen it only that way.
    bool roomWasVisible_ = true;
    std::array<int, 4> slotMembers_{};
};
