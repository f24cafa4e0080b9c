#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/net/wire.h"
#include "server/room.h"
#include "server/room_directory.h"
#include "server/tickets.h"

namespace server {

// How the room service reaches its peers. The ENet host implements it; tests can record.
class Transport {
  public:
    virtual ~Transport() = default;
    // Sends one message to each peer, after everything each was sent before.
    virtual void Send(std::span<const PeerId> peers, std::span<const uint8_t> bytes) = 0;
    // Sends a latest-value delivery: the next one replaces it, so it may be lost (or dropped
    // when a newer one overtakes it). Reliable unless the transport says otherwise.
    virtual void SendLatest(std::span<const PeerId> peers, std::span<const uint8_t> bytes) {
        Send(peers, bytes);
    }
    // Ends a peer's connection once what it was sent has gone out.
    virtual void Close(PeerId peer) = 0;
    // Bytes the transport holds for the service's peers (what waits to be sent to them).
    virtual size_t HeldBytes() const { return 0; }
    // Whether a peer came over WebSocket (the browser's way), which a redirect must keep to.
    virtual bool IsWebSocketPeer(PeerId) const { return false; }
};

// What the service has handled since it started, for its operators.
struct ServiceCounters {
    uint64_t callsIn = 0;        // calls received and relayed (refused ones not counted)
    uint64_t deliveriesOut = 0;  // call deliveries handed to the transport or held
};

// The limits the service holds every peer to.
struct ServiceLimits {
    int maxRooms = 2000;
    // Per-peer rate limit, a token bucket per peer for messages and one for bytes. A peer that
    // empties either is closed as a flood.
    double messagesPerSecond = 300;
    double messageBurst = 600;
    double bytesPerSecond = 512 * 1024;
    double byteBurst = 1024 * 1024;
    // Calls a room keeps for later members, in bytes of encoded calls. A buffered call beyond
    // it is refused to its sender (nobody gets it) so that every member's history stays the same.
    size_t maxBufferedBytesPerRoom = 1024 * 1024;
    // What the service may hold in all (its rooms, peers and what the transport holds for them,
    // by its own estimate): a new room is refused while it could not fill its buffer within this,
    // and a buffered call that would take the total over it is refused.
    size_t memoryBudgetBytes = size_t{512} * 1024 * 1024;
    // Seconds a peer may stay connected without saying Hello; then it is closed.
    double helloTimeoutSeconds = 5;
    // A peer's refused requests of one kind are logged once in this many seconds, the next line
    // saying how many more came meanwhile.
    double refusalLogSeconds = 10;
    // Room-list changes go to the lobby at most this often (seconds); changes in between are
    // gathered into one message.
    double roomListInterval = 0.25;
    // Seconds a member's seat is held after its connection drops without a leave, for it to
    // rejoin; 0: a drop is a leave at once.
    uint32_t rejoinGraceSeconds = 20;
    // Deliveries held for a member that rejoined until the master's picture of the match
    // reaches it, in bytes; beyond that it cannot be brought up to date and is closed.
    size_t maxHeldBytesPerMember = 1024 * 1024;
    // Where the referees' dice draw from: 0 for the operating system's random source (each room
    // its own seed); any other number makes every room's die repeat for tests (room k of the
    // service draws from this number plus k).
    uint64_t refereeSeed = 0;
    // Off only where a test shows what the devices themselves refuse: the referees still draw the
    // values asked for, but relay whatever they would refuse (see Referee::enforces).
    bool referee = true;
};

// Where one service stands in a room service of several room hosts behind one lobby front (see
// HostGroup). Without a directory it is the whole service on its own, as the game embeds it.
struct GroupRole {
    RoomDirectory* directory = nullptr;
    TicketBook* tickets = nullptr;
    // A room host's number (0 ..), or FRONT for the lobby front.
    static constexpr int FRONT = -1;
    int host = FRONT;
    // The front: the room hosts' ports by number, the host name clients are sent to (empty: the
    // one they reached the front at), and whether a host still runs.
    std::vector<uint16_t> hostPorts;
    // The room hosts' WebSocket ports by number (empty: they take none).
    std::vector<uint16_t> hostWsPorts;
    std::string advertisedHost;
    std::function<bool(int host)> hostAlive;
    // Seconds a host's directory entries live unless written again (a third of it apart).
    double entrySeconds = 30;
};

// The room service without its transport: the lobby, rooms, master rules and call relay. It
// takes raw messages from peers, checks them and answers through the Transport. One thread.
class RoomService {
  public:
    RoomService(Transport& transport, platform::Log& log, ServiceLimits limits = {});
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    // A peer has connected; it must say hello first.
    void Connected(PeerId peer);
    // A message from a peer at time now (seconds, any steady origin). latestChannel: it came on
    // the channel for latest-value calls, where anything else closes the peer.
    void Received(PeerId peer, std::span<const uint8_t> bytes, double now,
                  bool latestChannel = false);
    // A peer's connection has ended (goodbye or time-out) at time now. Outside a room it is
    // simply gone; in one, its seat is held for the grace period (nobody is told), and the
    // departure is reported only if it does not rejoin in time.
    void Disconnected(PeerId peer, double now);
    // Sends what waits for its time (the lobby's room list) and gives up the seats whose grace
    // is over.
    void Tick(double now);
    // Tells every peer the server is going down and closes them.
    void Shutdown();
    // Closes one peer for a reason that it is told.
    void ClosePeer(PeerId peer, wire::CloseCode code, const std::string& reason);
    // Closes every peer for a reason that each is told; the rooms go with them.
    void CloseAll(wire::CloseCode code, const std::string& reason);
    // Makes this service the lobby front or one room host of a group; before any peer connects.
    void JoinGroup(GroupRole role);

    // Stops making rooms before the service stops: creates and random joins are refused
    // (ServiceClosing), joins to existing rooms by name go on, and every connected peer is told
    // the notice.
    void Drain(const std::string& notice);
    bool draining() const { return draining_; }

    size_t RoomCount() const { return roomsByName_.size(); }
    // Seated members of all rooms, those away included.
    size_t MemberCount() const;
    const ServiceCounters& counters() const { return counters_; }
    size_t PeerCount() const { return peers_.size(); }
    const Room* FindRoom(const std::string& name) const;
    // Bytes held by all rooms (their estimate) and by peer records.
    size_t MemoryUsage() const;
    // What counts against the memory budget: a running estimate of the rooms and peers, kept
    // without walking them, plus what the transport holds.
    size_t BudgetUsage() const;

  private:
    struct Bucket {
        double tokens = 0;
        double last = -1;
        // Takes cost tokens; false when there are not enough.
        bool Take(double cost, double now, double rate, double burst);
    };
    struct Peer {
        PeerId id = 0;
        bool welcomed = false;
        bool closed = false;
        bool inLobby = false;
        std::string nickName;
        Room* room = nullptr;
        int32_t actor = 0;
        int wrongTokens = 0;  // rejoins with a wrong token, for closing a guesser
        Bucket messages;
        Bucket bytes;
        // The refusals of each kind logged for this peer: when the line was last written and
        // how many were left out since.
        struct Refusals {
            std::string kind;
            double since;
            int more;
        };
        std::vector<Refusals> refusals;
    };

    void Handle(Peer& p, wire::Message& m);
    void OnHello(Peer& p, const wire::Hello& m);
    void OnJoinLobby(Peer& p);
    void OnCreate(Peer& p, const std::string& name, const wire::RoomOptions& options,
                  wire::Operation op);
    void OnJoin(Peer& p, const std::string& name, const std::string& expectedTheme,
                wire::Operation op);
    void OnJoinRandom(Peer& p, const wire::JoinRandomRoom& m);
    void OnLeave(Peer& p);
    void OnSetFlags(Peer& p, const wire::SetRoomFlags& m);
    void OnSetMaster(Peer& p, const wire::SetMaster& m);
    void OnCloseConnection(Peer& p, const wire::CloseConnection& m);
    void OnLoadLevel(Peer& p, const wire::LoadLevel& m);
    void OnCall(Peer& p, wire::Call& m);
    void OnSetNickName(Peer& p, const wire::SetNickName& m);
    void OnRejoin(Peer& p, const wire::Rejoin& m);
    // In a group: the front answers the requests that make or enter rooms with a redirect, and a
    // host refuses them without a ticket. True when the message was handled so.
    bool RouteInGroup(Peer& p, const wire::Message& m);
    void FrontRequest(Peer& p, wire::Operation op, const std::string& name,
                      const wire::RoomOptions& options, const std::string& expectedTheme);
    // The alive host with the fewest members (a pending create counts as one); -1: none.
    int LeastLoadedHost();
    void OnUseTicket(Peer& p, const wire::UseTicket& m);
    void JoinRandomAt(Peer& p, const std::string& name, int expectedMaxPlayers,
                      const std::string& expectedTheme);
    // A room host writes its rooms to the directory.
    void PublishRooms(double now);
    bool IsFront() const { return group_.directory && group_.host == GroupRole::FRONT; }
    bool IsGroupHost() const { return group_.directory && group_.host != GroupRole::FRONT; }

    // Puts a peer into a room (which exists and has space) and tells everyone.
    void Enter(Peer& p, Room& room, bool created);
    // Takes a peer out of its room, telling the others; the room goes when it is empty.
    void Depart(Peer& p);
    // Takes a member (there or away) out of a room, telling the others; the room goes when it
    // is empty.
    void RemoveMember(Room& room, int32_t actor);
    // Holds the seat of a peer whose connection dropped.
    void HoldSeat(Peer& p, double now);
    // Gives up the seats whose grace is over.
    void ExpireSeats(double now);
    // Tells the room who the master is now; members catching up wait for the new master.
    void AnnounceMaster(Room& room);
    // Keeps a delivery for a member that is catching up; false when it has to be closed.
    bool Hold(Room& room, Room::Member& member, const wire::Bytes& bytes);
    wire::RejoinToken NewToken();
    // Refuses a master-only request from someone else: logged, answered, nothing changes.
    bool RequireMaster(Peer& p, wire::Operation op, const char* what);
    bool RequireRoom(Peer& p, wire::Operation op);
    void Fail(Peer& p, wire::Operation op, wire::ErrorCode code, const std::string& reason);
    // Logs a refused request of a kind (a fixed text naming it), at most once per peer and kind
    // in refusalLogSeconds; the next line says how many were left out.
    void LogRefusal(Peer& p, std::string_view kind, platform::LogLevel level,
                    const std::string& line);
    // Says what a closed or departed peer's refusal counts left unsaid.
    void FlushRefusals(Peer& p);
    // Closes the peers that have not said Hello in time.
    void ExpireSilent(double now);

    void Send(PeerId peer, const wire::Message& m);
    void SendBytes(std::span<const PeerId> peers, const wire::Bytes& bytes);
    void SendToRoom(const Room& room, const wire::Message& m, PeerId except = 0);
    // The lobby's list as it is now (the first MAX_LISTED_ROOMS open, visible rooms).
    wire::RoomList CurrentRoomList();
    // Sends peers the list the lobby holds (as last sent to it).
    void SendRoomList(std::span<const PeerId> peers);
    // Sends the lobby what changed since the list it holds.
    void SendRoomListChanges();
    std::string Describe(const Peer& p) const;

    Transport& transport_;
    platform::Log& log_;
    ServiceLimits limits_;
    std::unordered_map<PeerId, Peer> peers_;
    std::list<Room> rooms_;  // in the order made: the lobby lists them so
    std::unordered_map<std::string, std::list<Room>::iterator> roomsByName_;
    std::vector<PeerId> lobby_;
    bool listDirty_ = false;
    double lastListSent_ = -1e9;
    // The list every lobby member holds (the last list or changes sent); none while the lobby is
    // empty.
    std::optional<wire::RoomList> listSent_;
    double now_ = 0;
    std::vector<PeerId> scratch_;
    std::vector<int32_t> catchingUp_;  // recipients of the call being relayed that catch up
    wire::Bytes callBytes_;            // the delivery being relayed
    // The seats held for members whose connection dropped, by when they are given up.
    struct HeldSeat {
        std::string room;
        int32_t actor = 0;
        double until = 0;
    };
    std::vector<HeldSeat> heldSeats_;
    size_t receivedBytes_ = 0;  // the size of the message being handled
    size_t bufferedTotal_ = 0;  // buffered bytes of all rooms, with each call's overhead
    // Peers not welcomed yet, in the order they connected (stale entries are skipped).
    std::deque<std::pair<PeerId, double>> silent_;
    uint64_t roomsMade_ = 0;
    ServiceCounters counters_;
    bool draining_ = false;
    GroupRole group_;
    bool directoryDirty_ = false;
    double lastPublished_ = -1e9;
    uint64_t directorySeen_ = 0;
    std::random_device random_;  // the operating system's source: tokens must not be guessable
};

}  // namespace server
