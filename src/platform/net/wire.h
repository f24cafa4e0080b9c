#pragma once

// The room service's wire protocol, shared by the client (platform/net) and homeward-server.
// Every message is one ENet packet holding one msgpack array whose first element is the message
// type. docs/protocol.md describes the format; this header is its code form. It names no ENet or
// msgpack type: those stay in wire.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::net::wire {

// Bumped whenever a message changes shape; a peer speaking another version is refused.
constexpr uint32_t PROTOCOL_VERSION = 6;

// ENet channels. Everything travels reliable and ordered on the first, except latest-value calls
// (Buffering::Latest) and their deliveries: unreliable and sequenced on the second, since the
// next copy replaces a lost one. A message on any other channel closes its sender.
constexpr uint8_t RELIABLE_CHANNEL = 0;
constexpr uint8_t LATEST_CHANNEL = 1;
constexpr uint8_t CHANNEL_COUNT = 2;

constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;
constexpr size_t MAX_ROOM_NAME_BYTES = 64;
constexpr size_t MAX_NICKNAME_BYTES = 32;
constexpr size_t MAX_CALL_NAME_BYTES = 64;
constexpr size_t MAX_SCENE_NAME_BYTES = 64;
constexpr size_t MAX_REASON_BYTES = 256;
// A room's theme tag (the game theme its members play); empty for none.
constexpr size_t MAX_THEME_BYTES = 16;
constexpr size_t MAX_CALL_ARGUMENTS = 32;
// A room list lists at most this many rooms (it also carries the full count).
constexpr size_t MAX_LISTED_ROOMS = 500;
// Members of one room at most; a room created with 0 as its maximum takes up to this many.
constexpr int MAX_ROOM_MEMBERS = 255;
// The bytes of a rejoin token.
constexpr size_t REJOIN_TOKEN_BYTES = 16;
// The bytes of a redirect ticket.
constexpr size_t TICKET_BYTES = 16;
// A host name in a redirect.
constexpr size_t MAX_HOST_BYTES = 255;

// Who receives a relayed call.
enum class Target : uint8_t { All = 0, Others = 1, Master = 2, Member = 3 };
// Whether the room keeps a call for members who join later. Latest keeps only the newest copy
// of the same call (same view, same name): for calls that carry a latest value.
enum class Buffering : uint8_t { None = 0, Buffered = 1, Latest = 2 };

// Why a room operation was refused.
enum class ErrorCode : uint8_t {
    RoomFull = 1,
    RoomClosed = 2,
    NoSuchRoom = 3,
    RoomExists = 4,
    NoRandomMatch = 5,
    TooManyRooms = 6,
    InvalidRequest = 7,
    NotMaster = 8,
    AlreadyInRoom = 9,
    NotInRoom = 10,
    ThemeMismatch = 11,   // the room plays another theme than the one asked for
    WrongToken = 12,      // a rejoin with a token that is not the seat's
    ServiceClosing = 13,  // the service is draining before it stops: no new rooms
    BadTicket = 14,       // a room host's join or create without a valid ticket from the front
};
// Why the server is closing a connection.
enum class CloseCode : uint8_t {
    VersionMismatch = 1,
    ProtocolError = 2,
    Flood = 3,
    RemovedByMaster = 4,
    ServerShutdown = 5,
    ServerFull = 6,  // the server holds as many connections as it may
    HostFailed = 7,  // the room host holding the room failed; the room is closed
};
// The request an OperationFailed answers.
enum class Operation : uint8_t {
    CreateRoom = 1,
    JoinRoom = 2,
    JoinOrCreateRoom = 3,
    JoinRandomRoom = 4,
    LeaveRoom = 5,
    SetRoomFlags = 6,
    SetMaster = 7,
    CloseConnection = 8,
    LoadLevel = 9,
    Call = 10,
    Rejoin = 11,
};

// A room member passed as a call argument: its actor number (the server's stamp, not a claim).
struct MemberRef {
    int32_t actorNumber = 0;
    friend bool operator==(const MemberRef&, const MemberRef&) = default;
};
using Bytes = std::vector<uint8_t>;
// A member's secret for taking its seat back after a dropped connection. Only the server and
// that member know it: it is never logged.
using RejoinToken = std::array<uint8_t, REJOIN_TOKEN_BYTES>;
// The front's word that one member may make or enter one room on one room host: short-lived,
// good once, and a secret like a rejoin token (never logged).
using Ticket = std::array<uint8_t, TICKET_BYTES>;
// One argument of a remote call.
using Value = std::variant<int64_t, double, bool, std::string, Bytes, MemberRef>;

struct RoomOptions {
    int maxPlayers = 0;  // 0: up to MAX_ROOM_MEMBERS
    bool isVisible = true;
    bool isOpen = true;
    // The game theme the room plays, so that members of different themes never meet; empty for
    // none. Fixed when the room is made.
    std::string theme{};
    friend bool operator==(const RoomOptions&, const RoomOptions&) = default;
};

// Client to server.
struct Hello {
    uint32_t version = PROTOCOL_VERSION;
    std::string nickName;
};
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom {
    std::string name;
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
    std::string expectedTheme{};  // when not empty, a room of another theme refuses the join
};
struct JoinOrCreateRoom {
    std::string name;
    RoomOptions options;
};
struct JoinRandomRoom {
    int expectedMaxPlayers = 0;   // 0: any
    std::string expectedTheme{};  // empty: any
};
struct LeaveRoom {
    bool becomeInactive = false;
};
struct SetRoomFlags {
    bool isOpen = true;
    bool isVisible = true;
};
struct SetMaster {
    int32_t actorNumber = 0;
};
struct CloseConnection {
    int32_t actorNumber = 0;
};
struct LoadLevel {
    std::string scene;
};
struct Call {
    uint32_t viewId = 0;
    std::string name;
    Target target = Target::All;
    int32_t targetActor = 0;  // with Target::Member
    Buffering buffering = Buffering::None;
    bool viaServer = false;  // with Target::All: the sender gets its own call back
    std::vector<Value> args;
};
struct SetNickName {
    std::string nickName;
};
// Takes back a seat held since the connection dropped.
struct Rejoin {
    std::string name;  // the room
    int32_t actorNumber = 0;
    RejoinToken token{};
};
// On a room host: makes or enters the room the front sent this client to.
struct UseTicket {
    Operation operation = Operation::JoinRoom;  // the request the front answered
    std::string name;                           // the room
    Ticket ticket{};
};

// Server to client.
struct Welcome {
    uint32_t version = PROTOCOL_VERSION;
};
struct Closing {
    CloseCode code = CloseCode::ProtocolError;
    std::string reason;
};
struct LobbyJoined {};
struct LobbyLeft {};
struct RoomListEntry {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    std::string theme{};
    friend bool operator==(const RoomListEntry&, const RoomListEntry&) = default;
};
struct RoomList {
    uint32_t roomCount = 0;  // rooms on the server, listed or not
    std::vector<RoomListEntry> rooms;
};
// What has changed in the lobby's list since the last list or changes this peer was sent: rooms
// new or changed (put in place of the entry of that name, or added at the end) and rooms gone.
struct RoomListChanges {
    uint32_t roomCount = 0;  // rooms on the server, listed or not
    std::vector<RoomListEntry> changed;
    std::vector<std::string> removed;
};
struct MemberEntry {
    int32_t actorNumber = 0;
    std::string nickName;
    friend bool operator==(const MemberEntry&, const MemberEntry&) = default;
};
struct JoinedRoom {
    bool created = false;
    std::string name;
    RoomOptions options;
    int32_t localActor = 0;
    int32_t masterActor = 0;
    std::string level;  // the master's last synchronised load; empty if none
    std::vector<MemberEntry> members;
    RejoinToken token{};
    // Seconds the server holds the seat after the connection drops; 0: it does not.
    uint32_t graceSeconds = 0;
};
// Back in the seat held since the connection dropped: the room as it is now.
struct Rejoined {
    std::string name;
    RoomOptions options;
    int32_t localActor = 0;
    int32_t masterActor = 0;
    std::string level;
    std::vector<MemberEntry> members;  // every seated member, those still away included
    RejoinToken token{};               // a fresh one; the old one is spent
    uint32_t graceSeconds = 0;
};
struct OperationFailed {
    Operation operation = Operation::JoinRoom;
    ErrorCode code = ErrorCode::InvalidRequest;
    std::string reason;
};
struct LeftRoom {};
struct MemberEntered {
    MemberEntry member;
};
struct MemberLeft {
    int32_t actorNumber = 0;
};
struct MasterSwitched {
    int32_t actorNumber = 0;
};
struct RoomFlags {
    bool isOpen = true;
    bool isVisible = true;
};
struct LevelLoaded {
    std::string scene;
};
struct CallDelivery {
    int32_t sender = 0;
    bool senderWasMaster = false;
    uint32_t viewId = 0;
    std::string name;
    std::vector<Value> args;
};
struct NickNameChanged {
    int32_t actorNumber = 0;
    std::string nickName;
};
// To the master: a member took its seat back and waits for the master's picture of the match.
struct MemberReturned {
    int32_t actorNumber = 0;
};
// From the lobby front, answering a create or join: the room is on another room host. The client
// connects there, says Hello and sends UseTicket with the same operation, room and ticket.
struct Redirect {
    Operation operation = Operation::JoinRoom;
    std::string name;  // the room (for a random join: the one the front picked)
    std::string host;  // empty: the address the front was reached at
    uint16_t port = 0;
    Ticket ticket{};
};

// Word from the service itself to a connected peer, for its player to read: e.g. that the
// service is closing soon. The connection goes on.
struct ServiceNotice {
    std::string text;
};

using Message =
    std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinOrCreateRoom,
                 JoinRandomRoom, LeaveRoom, SetRoomFlags, SetMaster, CloseConnection, LoadLevel,
                 Call, SetNickName, Rejoin, UseTicket, Welcome, Closing, LobbyJoined, LobbyLeft,
                 RoomList, JoinedRoom, OperationFailed, LeftRoom, MemberEntered, MemberLeft,
                 MasterSwitched, RoomFlags, LevelLoaded, CallDelivery, NickNameChanged, Rejoined,
                 MemberReturned, ServiceNotice, Redirect, RoomListChanges>;

// True for the messages a client sends (the server refuses the others, and the other way round).
bool IsClientMessage(const Message& m);
// The message's name, for logs (never its fields: some carry a rejoin token).
const char* MessageName(const Message& m);

// Encodes a message. Size limits are the sender's to keep: Encode writes what it is given.
Bytes Encode(const Message& m);
// Encodes a message into out, replacing its contents (and reusing its storage).
void EncodeInto(const Message& m, Bytes& out);

struct DecodeResult {
    std::optional<Message> message;
    std::string error;  // why it was refused, when message is empty
};
// Decodes one message, checking every bound: size, shape, types, ranges, name lengths, UTF-8.
// Never throws.
DecodeResult Decode(std::span<const uint8_t> bytes);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
// Text from outside made safe for one log line: control characters and bytes that are not
// UTF-8 are written as \xNN.
std::string Printable(std::string_view text);

}  // namespace platform::net::wire
