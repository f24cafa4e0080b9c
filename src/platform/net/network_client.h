#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/client_transport.h"
#include "platform/net/wire.h"

namespace platform {
class Device;
}

namespace platform::net {

class NetworkView;

using RoomOptions = wire::RoomOptions;
using Target = wire::Target;
using Buffering = wire::Buffering;

// Where the room service is and how long to wait for it.
struct NetworkSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 7777;
    // Seconds without an answer to the connection request before the server counts as
    // unreachable.
    float connectTimeout = 2.0f;
    // Milliseconds of silence after which a connected server counts as lost.
    uint32_t peerTimeoutMs = 8000;
    // After a lost connection in a room, connects again and takes the seat back while the
    // service holds it, instead of reporting the room left.
    bool rejoin = true;
    // Called on the main thread when no server answers at a loopback host: starts a room service
    // in this process on that host and port and returns true if it did, and the client then
    // tries once more. Empty: no local service.
    std::function<bool(const std::string& host, uint16_t port)> startLocalService;
    // Makes the transport a connection goes through, for the device whose client connects.
    // Empty: ENet over UDP, as the game ships.
    std::function<std::unique_ptr<ClientTransport>(Device& device)> makeTransport;
};

// Reads a room service's address "HOST:PORT" (the port 1..65535; without one, 7777) into
// settings; false, changing nothing, when it is not of that form.
bool SetServiceAddress(const std::string& address, NetworkSettings& settings);

// One entry of the lobby's room list.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;  // 0: no limit of its own
    bool isOpen = true;
    bool isVisible = true;
    std::string theme{};  // the game theme the room plays; empty for none
};

// A member of the current room as the client last heard of it. Members compare by actor number,
// which the server hands out and nobody can claim.
struct RoomMember {
    int actorNumber = 0;
    std::string nickName;
    bool isLocal = false;
    bool isMasterClient = false;
    friend bool operator==(const RoomMember& a, const RoomMember& b) {
        return a.actorNumber == b.actorNumber;
    }
};

// The room the client is in.
struct Room {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    int playerCount = 0;
    std::string theme{};  // the game theme the room plays; empty for none
};

enum class RoomOperation { Create, Join, JoinOrCreate, JoinRandom };
using JoinError = wire::ErrorCode;

// Why a create or join did not put the client in a room.
struct JoinFailure {
    RoomOperation operation = RoomOperation::Join;
    JoinError code = JoinError::InvalidRequest;
    std::string message;
};

enum class DisconnectCause {
    None,
    ClientDisconnect,   // Disconnect() was called
    ServerUnreachable,  // nobody answered the connection request
    ConnectionLost,     // the server stopped answering
    ClosedByServer,     // the server closed the connection (shutting down, flood)
    RemovedByMaster,    // the room's master closed this member's connection
    VersionMismatch,    // the server speaks another protocol version
    ProtocolError,      // one side sent something the other could not accept
    ServerFull,         // the server holds as many connections as it may
};
const char* DisconnectCauseName(DisconnectCause cause);

// What the client reports. Override the ones wanted and register with AddCallbackTarget; every
// callback runs on the main thread inside the device's frame.
class NetworkCallbacks {
  public:
    virtual ~NetworkCallbacks() = default;
    // Connected to the service (also after leaving a room), ready to join a lobby or room.
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    // The lobby's room list, on joining the lobby and after every change.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    // This client made the room it is joining (comes before OnJoinedRoom).
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinFailed(const JoinFailure& /*failure*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnMemberEntered(const RoomMember& /*member*/) {}
    virtual void OnMemberLeft(const RoomMember& /*member*/) {}
    virtual void OnMasterSwitched(const RoomMember& /*newMaster*/) {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    // The connection to the service was lost while in a room and the client is getting its seat
    // back: the room is not left (yet), calls are not sent. OnRejoinedRoom follows when that
    // works, OnLeftRoom and OnDisconnected(ConnectionLost) when it does not.
    virtual void OnConnectionInterrupted() {}
    // Back in the same seat of the same room. Members that came or went meanwhile are reported
    // next, then OnMasterSwitched if the master changed.
    virtual void OnRejoinedRoom() {}
    // On the master: a member is back after a dropped connection. The service holds what the
    // others send it until the master's next call to it alone (Target::Member), which should
    // bring it up to date.
    virtual void OnMemberReturned(const RoomMember& /*member*/) {}
    // Word from the service for the player, e.g. that it is closing soon; the connection goes on.
    virtual void OnServiceNotice(const std::string& /*text*/) {}
};

// How a remote call travels.
struct CallOptions {
    Target target = Target::All;
    Buffering buffering = Buffering::None;
    // With Target::All: the sender runs its own call when the server sends it back, in the
    // order the server relays (otherwise it runs at once on the sender).
    bool viaServer = false;
    int targetActor = 0;  // with Target::Member
};

// Who sent a call that is being handled.
struct CallInfo {
    RoomMember sender;
    bool senderWasMaster = false;  // the server's record at the moment it relayed the call
};

// The device's connection to the room service: lobby, rooms, members, master role, level sync
// and remote calls. One per device; polled once per frame by the device (never blocks).
class NetworkClient {
  public:
    explicit NetworkClient(Device& device);
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // The client of a device (made on first use), and that of the current device.
    static NetworkClient& Of(Device& device);
    static NetworkClient& Current();

    // Members follow the master's level loads, and a member entering a room loads its level.
    bool automaticallySyncScene = false;
    // Lets this client, as master, close other members' connections.
    bool enableCloseConnection = false;

    // The name others see (at most 32 bytes of UTF-8); sent to the server when it changes.
    const std::string& nickName() const { return nickName_; }
    void SetNickName(const std::string& name);

    // Starts connecting; OnConnectedToMaster or OnDisconnected follows. False (logged) when
    // already connected or connecting.
    bool ConnectUsingSettings(const NetworkSettings& settings);
    // Leaves the room, if in one, and says goodbye; OnDisconnected(ClientDisconnect) follows.
    void Disconnect();

    // Connected to the service and greeted by it (not while rejoining).
    bool IsConnected() const { return state_ == State::Connected && !rejoining_; }
    // Getting the seat back after a lost connection; InRoom() stays true meanwhile.
    bool IsRejoining() const { return rejoining_; }
    // Neither connected nor on the way there (nor saying goodbye).
    bool IsDisconnected() const { return state_ == State::Disconnected; }
    bool InLobby() const { return inLobby_; }
    bool InRoom() const { return room_.has_value() && !leaving_; }
    bool IsMasterClient() const { return InRoom() && masterActor_ == localActor_; }
    // The room, or none outside one.
    const Room* CurrentRoom() const { return InRoom() ? &*room_ : nullptr; }
    // This client as a member (actor number 0 outside a room).
    RoomMember LocalPlayer() const;
    // The members of the room in actor order, and the same without this client.
    std::vector<RoomMember> PlayerList() const;
    std::vector<RoomMember> PlayerListOthers() const;
    std::optional<RoomMember> MasterClient() const;
    // A member by actor number; one who has left keeps the number and an empty nickname.
    RoomMember MemberByActor(int actorNumber) const;
    // The last room list and the number of rooms on the server.
    const std::vector<RoomInfo>& RoomList() const { return roomList_; }
    int CountOfRooms() const { return roomCount_; }
    DisconnectCause disconnectCause() const { return disconnectCause_; }
    // The server's words when it closed the connection.
    const std::string& disconnectReason() const { return disconnectReason_; }

    // Room operations. Each returns false (and logs) when it cannot be sent now; the answer
    // comes back through the callbacks.
    bool JoinLobby();
    bool LeaveLobby();
    // The theme of options (at most 16 bytes of UTF-8, or empty) stays with the room.
    bool CreateRoom(const std::string& name, const RoomOptions& options = {});
    // Joins a room by name; with an expected theme, a room of another theme refuses
    // (JoinError::ThemeMismatch) and an empty one joins whatever the room plays.
    bool JoinRoom(const std::string& name, const std::string& expectedTheme = "");
    // Joins the room or makes it; a room that exists and plays another theme than options' (when
    // that is not empty) refuses with JoinError::ThemeMismatch.
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options = {});
    // Joins any open visible room with space (and that maximum, unless 0; that theme, unless
    // empty).
    bool JoinRandomRoom(int expectedMaxPlayers = 0, const std::string& expectedTheme = "");
    // Leaves the room; OnLeftRoom then OnConnectedToMaster follow. The server has no inactive
    // members: becomeInactive leaves like any other departure. While rejoining it gives the
    // rejoin up: OnLeftRoom then OnDisconnected(ConnectionLost).
    bool LeaveRoom(bool becomeInactive = false);
    // Master only: open/close the room to joins, show/hide it in the lobby.
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    // Master only: hands the master role to another member.
    bool SetMasterClient(const RoomMember& member);
    // Master only, with enableCloseConnection: closes another member's connection.
    bool CloseConnection(const RoomMember& member);
    // Loads a scene through the device's scene manager; in a room, the master's load is followed
    // by every member with automaticallySyncScene. Calls received after it wait for the load.
    void LoadLevel(const std::string& scene);

    // Registers an object for the callbacks (again: no effect), and removes it.
    void AddCallbackTarget(NetworkCallbacks* target);
    void RemoveCallbackTarget(NetworkCallbacks* target);

    // Takes in what has arrived and runs the callbacks and calls; the device calls it once per
    // frame.
    void Poll();

    // The views of this device, by the number they share with the other devices.
    void RegisterView(NetworkView* view);
    void UnregisterView(NetworkView* view);
    // Sends a call from a view (and runs it here when the target includes this client at once).
    bool SendCall(NetworkView& view, const std::string& name, const CallOptions& options,
                  std::vector<wire::Value> args);

  private:
    // Waiting: rejoining, between two attempts to connect.
    enum class State { Disconnected, Connecting, Handshaking, Connected, Disconnecting, Waiting };

    bool Ready(const char* operation) const;
    bool InRoomFor(const char* operation) const;
    bool Send(const wire::Message& m);
    std::unique_ptr<ClientTransport> MakeTransport();
    void StartConnect();
    // The device's own clock, which runs on while the game is paused.
    double Now() const;
    bool CanRejoin() const;
    void StartRejoin();
    void AttemptRejoin();
    void RejoinAttemptEnded();
    void RejoinFailed(const std::string& reason);
    void HandleRejoined(wire::Rejoined& m);
    void Handle(wire::Message& m);
    void HandleJoined(wire::JoinedRoom& m);
    // The room as a join or a rejoin describes it.
    template <class M>
    void TakeRoomState(M& m);
    // Loads the master's level for the room, when this client follows it and is not there.
    void FollowLevel(const std::string& level);
    void HandleCall(const wire::CallDelivery& m);
    // A lobby front sent this client to a room host: it goes there with the ticket.
    void FollowRedirect(const wire::Redirect& m);
    // Back to the lobby front from a room host (after leaving, or when the join did not work).
    void ReturnToFront();
    // Drops the current connection and connects to the target.
    void SwitchConnection();
    void ConnectionEnded();
    void Fail(DisconnectCause cause, const std::string& reason, bool logged = false);
    void ResetRoom();
    void RequestLoad(const std::string& scene);
    RoomMember MakeMember(const wire::MemberEntry& e) const;
    NetworkView* FindView(uint32_t viewId) const;
    template <class F>
    void Notify(F f);

    Device& device_;
    std::unique_ptr<ClientTransport> transport_;
    // The connection has ended; handled once the inbox is empty.
    bool connectionEnded_ = false;
    NetworkSettings settings_;
    State state_ = State::Disconnected;
    bool triedLocalService_ = false;
    // Where the connection goes: the settings' service, or the room host a front sent it to.
    std::string targetHost_;
    uint16_t targetPort_ = 0;
    // A move between a lobby front and a room host that the game does not see.
    enum class Hop { None, ToHost, ToFront };
    Hop hop_ = Hop::None;
    std::optional<wire::UseTicket> ticket_;  // what to show the room host
    bool onRoomHost_ = false;                // connected to a room host the front sent it to
    // A join that did not work on the room host, reported once the front has the client back.
    std::optional<JoinFailure> pendingFailure_;
    bool backInLobby_ = false;  // the lobby is asked for again after a hop: said only once
    bool disconnectRequested_ = false;
    DisconnectCause disconnectCause_ = DisconnectCause::None;
    DisconnectCause closingCause_ = DisconnectCause::None;
    std::string disconnectReason_;
    std::string nickName_;

    bool inLobby_ = false;
    bool joining_ = false;
    bool leaving_ = false;
    std::optional<Room> room_;
    std::vector<wire::MemberEntry> members_;
    int32_t localActor_ = 0;
    int32_t masterActor_ = 0;
    std::vector<RoomInfo> roomList_;
    int roomCount_ = 0;

    // The seat's secret for rejoining and how long the service holds it (0: it does not).
    std::optional<wire::RejoinToken> rejoinToken_;
    uint32_t rejoinGraceSeconds_ = 0;
    bool rejoining_ = false;
    double rejoinDeadline_ = 0;  // on the device's clock (Now)
    double nextAttempt_ = 0;
    bool callsDroppedNoted_ = false;  // the log has said calls wait for the rejoin

    // Messages wait here while a level load is pending (until the next poll).
    std::deque<wire::Message> inbox_;
    bool holdForLoad_ = false;

    std::vector<NetworkCallbacks*> targets_;
    int notifying_ = 0;
    std::vector<NetworkView*> views_;
};

}  // namespace platform::net
