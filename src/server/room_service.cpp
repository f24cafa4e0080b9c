/*
 * Runs game rooms over a transport: a peer's message is rate limited, decoded, checked against
 * what the peer may do and handed to a handler, which changes rooms and sends answers. Received,
 * Tick and Disconnected set now_, the clock the handlers read, and Tick does the timed work:
 * expired seats, silent peers, directory and lobby updates. rooms_ owns the rooms, roomsByName_
 * holds iterators into it and a Peer points at its room, so these three must change together. With
 * a directory from JoinGroup the service is either a lobby front, which answers room requests with
 * a redirect and a ticket, or a room host, which redeems such tickets.
 */
#include "server/room_service.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace server {

using wire::ErrorCode;
using wire::Operation;

namespace {
// What a player is told when the room it asked for plays another theme.
constexpr const char* THEME_MISMATCH_REASON = "That room plays another theme.";
// A room host writes a change of its rooms to the directory at most this often (seconds).
constexpr double DIRECTORY_INTERVAL = 0.02;
// A reservation outlives the ticket of its create by this much, for the create to arrive.
constexpr double RESERVATION_SLACK_SECONDS = 5.0;
// A peer that gives this many wrong rejoin tokens is closed: it is guessing.
constexpr int MAX_WRONG_TOKENS = 5;
// What the budget counts for each room, peer and kept call beyond their bytes (the room's and
// peer's records with their strings and tables, a list node); estimates, rounded up.
constexpr size_t ROOM_OVERHEAD = sizeof(Room) + 1024;
constexpr size_t PEER_OVERHEAD = 512;
constexpr size_t CALL_OVERHEAD = 64;
// A delivery is at most this much larger than the call it relays (the sender's actor number
// beyond 127 takes more bytes than the call's own target fields).
constexpr size_t DELIVERY_MARGIN = 8;
// Kinds of refusal counted apart for one peer; the rest share a count.
constexpr size_t MAX_REFUSAL_KINDS = 16;
constexpr const char* BUFFER_FULL_REASON =
    "the room keeps as many calls as it may; this call was not sent";
constexpr const char* BUDGET_REASON = "the server holds as much as it may; try again later";

// What a room's kept calls count against the budget.
size_t BufferedCost(const Room& room) {
    // With ten kept calls of 1000 bytes together this is 1000 + 10 * 64 = 1640. bufferedTotal_ is
    // the sum of this over the rooms, so code that changes a room's buffer or erases a room must
    // adjust that total too.
    return room.bufferedBytes() + room.buffered().size() * CALL_OVERHEAD;
}
constexpr const char* SERVICE_CLOSING_REASON =
    "The room service is closing soon and starts no new matches.";

// Compares two tokens in time that does not depend on where they differ.
bool SameToken(const wire::RejoinToken& a, const wire::RejoinToken& b) {
    // volatile keeps the compiler from leaving the loop at the first difference. The differing
    // bits of all bytes are gathered, and the result is looked at once, after the last byte.
    volatile uint8_t diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff = static_cast<uint8_t>(diff | (a[i] ^ b[i]));
    return diff == 0;
}
}  // namespace

// A token bucket: it refills by rate per second up to burst, and a take that finds too little pays
// nothing. With rate 10, burst 20 and 5 tokens left, half a second later there are 10: a cost of
// 12 is refused and the 10 remain. A cost above burst can never be paid.
bool RoomService::Bucket::Take(double cost, double now, double rate, double burst) {
    // A negative last stands for a bucket not used yet; it starts full, so a first burst is let
    // through.
    if (last < 0) {
        tokens = burst;
    } else {
        tokens = std::min(burst, tokens + (now - last) * rate);
    }
    // Moved on a refusal as well: the time up to now has been credited already, and with the old
    // last the next call would credit it twice.
    last = now;
    if (tokens < cost) return false;
    tokens -= cost;
    return true;
}

RoomService::RoomService(Transport& transport, platform::Log& log, ServiceLimits limits)
    : transport_(transport), log_(log), limits_(limits) {}

RoomService::~RoomService() = default;

// No time is passed in, so the wait for Hello starts at now_, the time of the last Received, Tick
// or Disconnected. Appending keeps silent_ in the order of connecting, which ExpireSilent relies
// on.
void RoomService::Connected(PeerId peer) {
    Peer& p = peers_[peer];
    p.id = peer;
    silent_.emplace_back(peer, now_);
}

// The checks run from cheap to dear, and a failed one closes the peer, so a handler sees only
// well-formed client messages, and from a peer that has said Hello unless the message is that
// Hello.
void RoomService::Received(PeerId peer, std::span<const uint8_t> bytes, double now,
                           bool latestChannel) {
    now_ = now;
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    // ClosePeer leaves the record in peers_ until Disconnected; what still arrives in between is
    // dropped here.
    if (p.closed) return;
    // Charged before decoding, so that a flood costs no decoding work. Both buckets must have
    // enough: many small messages empty the first, a few large ones the second.
    if (!p.messages.Take(1, now, limits_.messagesPerSecond, limits_.messageBurst) ||
        !p.bytes.Take(static_cast<double>(bytes.size()), now, limits_.bytesPerSecond,
                      limits_.byteBurst)) {
        ClosePeer(peer, wire::CloseCode::Flood, "too many messages: the rate limit was exceeded");
        return;
    }
    wire::DecodeResult decoded = wire::Decode(bytes);
    if (!decoded.message) {
        ClosePeer(peer, wire::CloseCode::ProtocolError, "malformed message: " + decoded.error);
        return;
    }
    wire::Message& m = *decoded.message;
    if (!wire::IsClientMessage(m)) {
        ClosePeer(peer, wire::CloseCode::ProtocolError,
                  std::string("a client may not send ") + wire::MessageName(m));
        return;
    }
    if (latestChannel) {
        const auto* call = std::get_if<wire::Call>(&m);
        if (!call || call->buffering != wire::Buffering::Latest) {
            ClosePeer(peer, wire::CloseCode::ProtocolError,
                      "only latest-value calls travel on channel 1");
            return;
        }
    }
    if (!p.welcomed && !std::holds_alternative<wire::Hello>(m)) {
        ClosePeer(peer, wire::CloseCode::ProtocolError, "the first message must be Hello");
        return;
    }
    // OnCall takes this size as its measure of the space a kept call will need, so it has to be
    // set before Handle runs.
    receivedBytes_ = bytes.size();
    Handle(p, m);
}

// Picks the handler by message type at compile time. A type without a branch here is ignored
// without an answer, so a new client message needs its own branch. The message is passed as
// non-const because OnCall moves the arguments out of it.
void RoomService::Handle(Peer& p, wire::Message& m) {
    // In a group, requests that make or enter a room are answered by RouteInGroup, which returns
    // true when nothing is left to do here.
    if (group_.directory && RouteInGroup(p, m)) return;
    std::visit(
        [&](auto& msg) {
            using T = std::decay_t<decltype(msg)>;
            if constexpr (std::is_same_v<T, wire::Hello>) {
                OnHello(p, msg);
            } else if constexpr (std::is_same_v<T, wire::JoinLobby>) {
                OnJoinLobby(p);
            } else if constexpr (std::is_same_v<T, wire::LeaveLobby>) {
                // A peer that is not in the lobby gets no answer.
                if (p.inLobby) {
                    p.inLobby = false;
                    std::erase(lobby_, p.id);
                    Send(p.id, wire::LobbyLeft{});
                }
            } else if constexpr (std::is_same_v<T, wire::CreateRoom>) {
                // The operation travels along so that a refusal names the request the peer made,
                // not the handler that refused it.
                OnCreate(p, msg.name, msg.options, Operation::CreateRoom);
            } else if constexpr (std::is_same_v<T, wire::JoinRoom>) {
                OnJoin(p, msg.name, msg.expectedTheme, Operation::JoinRoom);
            } else if constexpr (std::is_same_v<T, wire::JoinOrCreateRoom>) {
                // Whether the name exists is decided here, before either handler runs: OnCreate
                // would refuse a taken name with RoomExists.
                if (roomsByName_.count(msg.name)) {
                    // An existing room of another theme than the one asked for refuses.
                    OnJoin(p, msg.name, msg.options.theme, Operation::JoinOrCreateRoom);
                } else {
                    OnCreate(p, msg.name, msg.options, Operation::JoinOrCreateRoom);
                }
            } else if constexpr (std::is_same_v<T, wire::JoinRandomRoom>) {
                OnJoinRandom(p, msg);
            } else if constexpr (std::is_same_v<T, wire::LeaveRoom>) {
                OnLeave(p);
            } else if constexpr (std::is_same_v<T, wire::SetRoomFlags>) {
                OnSetFlags(p, msg);
            } else if constexpr (std::is_same_v<T, wire::SetMaster>) {
                OnSetMaster(p, msg);
            } else if constexpr (std::is_same_v<T, wire::CloseConnection>) {
                OnCloseConnection(p, msg);
            } else if constexpr (std::is_same_v<T, wire::LoadLevel>) {
                OnLoadLevel(p, msg);
            } else if constexpr (std::is_same_v<T, wire::Call>) {
                OnCall(p, msg);
            } else if constexpr (std::is_same_v<T, wire::SetNickName>) {
                OnSetNickName(p, msg);
            } else if constexpr (std::is_same_v<T, wire::Rejoin>) {
                OnRejoin(p, msg);
            } else if constexpr (std::is_same_v<T, wire::UseTicket>) {
                OnUseTicket(p, msg);
            }
        },
        m);
}

// A version mismatch closes the peer before welcomed is set. The nickname is stored as it came,
// which is why log lines pass it through wire::Printable.
void RoomService::OnHello(Peer& p, const wire::Hello& m) {
    if (p.welcomed) {
        ClosePeer(p.id, wire::CloseCode::ProtocolError, "a second Hello");
        return;
    }
    if (m.version != wire::PROTOCOL_VERSION) {
        ClosePeer(p.id, wire::CloseCode::VersionMismatch,
                  "protocol version " + std::to_string(m.version) +
                      " is not supported; this server speaks version " +
                      std::to_string(wire::PROTOCOL_VERSION));
        return;
    }
    p.welcomed = true;
    p.nickName = m.nickName;
    Send(p.id, wire::Welcome{});
}

// Asking again while in the lobby is harmless: the peer is not added to lobby_ a second time, but
// it gets LobbyJoined and the list once more.
void RoomService::OnJoinLobby(Peer& p) {
    if (p.room) {
        log_.Info(Describe(p) + " asked for the lobby while in a room; ignored");
        return;
    }
    if (!p.inLobby) {
        p.inLobby = true;
        lobby_.push_back(p.id);
    }
    Send(p.id, wire::LobbyJoined{});
    PeerId one[] = {p.id};
    SendRoomList(one);
}

// Also called by OnUseTicket on a room host. The checks come before the first change, so a refusal
// leaves no room behind. Their order decides what the player is told: during a drain, a create of
// a taken name is answered with ServiceClosing, not RoomExists.
void RoomService::OnCreate(Peer& p, const std::string& name, const wire::RoomOptions& options,
                           Operation op) {
    if (p.room) return Fail(p, op, ErrorCode::AlreadyInRoom, "already in a room");
    if (name.empty()) return Fail(p, op, ErrorCode::InvalidRequest, "a room needs a name");
    if (draining_) return Fail(p, op, ErrorCode::ServiceClosing, SERVICE_CLOSING_REASON);
    if (roomsByName_.count(name)) {
        return Fail(p, op, ErrorCode::RoomExists, "a room of that name exists");
    }
    if (static_cast<int>(rooms_.size()) >= limits_.maxRooms) {
        return Fail(p, op, ErrorCode::TooManyRooms, "the server holds as many rooms as it may");
    }
    // Every room may fill its buffer: one that could not within the budget is not made.
    if (BudgetUsage() + ROOM_OVERHEAD + limits_.maxBufferedBytesPerRoom >
        limits_.memoryBudgetBytes) {
        // Refused to the player as TooManyRooms, the code that the room limit above uses too; only
        // the reason text and the log tell the two apart.
        LogRefusal(p, "room over the memory budget", platform::LogLevel::Warning,
                   Describe(p) + " may not create room '" + wire::Printable(name) +
                       "': the service is near its memory budget (" +
                       std::to_string(BudgetUsage()) + " of " +
                       std::to_string(limits_.memoryBudgetBytes) + " bytes)");
        return Fail(p, op, ErrorCode::TooManyRooms, BUDGET_REASON);
    }
    // The die's seed stays on the service: nobody can work out a roll before it is drawn.
    const uint64_t seed = limits_.refereeSeed != 0
                              ? limits_.refereeSeed + roomsMade_
                              : (static_cast<uint64_t>(random_()) << 32) ^ random_();
    // Counted after the seed was taken. With a fixed refereeSeed of 100 the rooms get 100, 101,
    // 102 and so on, so runs can be repeated while no two rooms share a seed.
    ++roomsMade_;
    // Peers keep pointers to rooms and roomsByName_ keeps iterators, so rooms_ must be a container
    // whose elements stay where they are when others come and go. Appending also keeps the order
    // of creation, in which OnJoinRandom searches.
    rooms_.emplace_back(name, options, seed);
    rooms_.back().referee.enforces = limits_.referee;
    roomsByName_[name] = std::prev(rooms_.end());
    log_.Info(Describe(p) + " created room '" + wire::Printable(name) + "'" +
              (options.theme.empty() ? "" : " of theme '" + wire::Printable(options.theme) + "'"));
    // The creator enters at once, so a room does not stay without members; RemoveMember closes it
    // when the last one goes.
    Enter(p, rooms_.back(), true);
}

// Drain does not stop this: a running room can still be joined by name. The theme is checked
// before the open flag and the space, so a player who asked for another theme is told that, even
// if the room is also closed or full.
void RoomService::OnJoin(Peer& p, const std::string& name, const std::string& expectedTheme,
                         Operation op) {
    if (p.room) return Fail(p, op, ErrorCode::AlreadyInRoom, "already in a room");
    auto it = roomsByName_.find(name);
    if (it == roomsByName_.end()) return Fail(p, op, ErrorCode::NoSuchRoom, "no room of that name");
    Room& room = *it->second;
    if (!room.Plays(expectedTheme)) {
        LogRefusal(p, "theme mismatch", platform::LogLevel::Info,
                   Describe(p) + " expects theme '" + wire::Printable(expectedTheme) + "', room '" +
                       wire::Printable(name) + "' plays '" + wire::Printable(room.theme()) +
                       "'; join refused");
        return Fail(p, op, ErrorCode::ThemeMismatch, THEME_MISMATCH_REASON);
    }
    if (!room.options().isOpen) return Fail(p, op, ErrorCode::RoomClosed, "the room is closed");
    if (room.IsFull()) return Fail(p, op, ErrorCode::RoomFull, "the room is full");
    Enter(p, room, false);
}

// Takes the first room that fits in the order of creation, so older rooms fill up first. An
// expectedMaxPlayers of 0 accepts any maximum; a request for 4 passes over a room made for 8.
// FrontRequest and JoinRandomAt apply the same conditions in a group, so a change belongs in all
// three.
void RoomService::OnJoinRandom(Peer& p, const wire::JoinRandomRoom& m) {
    if (p.room)
        return Fail(p, Operation::JoinRandomRoom, ErrorCode::AlreadyInRoom, "already in a room");
    if (draining_) {
        return Fail(p, Operation::JoinRandomRoom, ErrorCode::ServiceClosing,
                    SERVICE_CLOSING_REASON);
    }
    for (Room& room : rooms_) {
        const wire::RoomOptions& o = room.options();
        if (!o.isOpen || !o.isVisible || room.IsFull()) continue;
        if (m.expectedMaxPlayers != 0 && o.maxPlayers != m.expectedMaxPlayers) continue;
        if (!room.Plays(m.expectedTheme)) continue;
        Enter(p, room, false);
        return;
    }
    Fail(p, Operation::JoinRandomRoom, ErrorCode::NoRandomMatch, "no open room to join");
}

// Seats a peer that the caller has already checked: not in a room, and a room with space. The
// newcomer gets JoinedRoom first, as the kept calls mean nothing to it without the room, then
// those calls, and then the others hear of it.
void RoomService::Enter(Peer& p, Room& room, bool created) {
    if (p.inLobby) {
        p.inLobby = false;
        std::erase(lobby_, p.id);
    }
    p.room = &room;
    // Added before the member list is copied below, so the newcomer finds itself in that list.
    p.actor = room.Add(p.id, p.nickName);
    Room::Member& seat = *room.Find(p.actor);
    // The token proves the right to this seat in OnRejoin. It goes to this peer alone, in
    // JoinedRoom; the others get just the actor number and nickname.
    seat.token = NewToken();
    wire::JoinedRoom joined;
    joined.created = created;
    joined.name = room.name();
    joined.options = room.options();
    joined.localActor = p.actor;
    joined.masterActor = room.masterActor();
    joined.level = room.level();
    for (const Room::Member& m : room.members())
        joined.members.push_back({m.actorNumber, m.nickName});
    joined.token = seat.token;
    joined.graceSeconds = limits_.rejoinGraceSeconds;
    Send(p.id, joined);
    // The calls the room keeps come before anything live.
    PeerId one[] = {p.id};
    // OnCall gives the room the same encoded bytes that it sends to the members, so they can go
    // out again without encoding.
    for (const Room::BufferedCall& c : room.buffered()) transport_.Send(one, c.bytes);
    SendToRoom(room, wire::MemberEntered{{p.actor, p.nickName}}, p.id);
    // The player count is part of a list entry, so a join changes the lobby's list.
    listDirty_ = true;
}

// Does nothing for a peer without a room, so ClosePeer and Disconnected can call it without
// asking. The peer's pointer is cleared first because RemoveMember may destroy the room.
void RoomService::Depart(Peer& p) {
    Room* room = p.room;
    if (!room) return;
    int32_t actor = p.actor;
    p.room = nullptr;
    p.actor = 0;
    RemoveMember(*room, actor);
}

// Takes a seat out of the room, be it of a connected peer or of one that is away. The room is
// erased when this empties it, so a caller must not touch it afterwards unless it knows that
// someone remains, and a connected peer's room pointer must be cleared before.
void RoomService::RemoveMember(Room& room, int32_t actor) {
    bool masterChanged = room.Remove(actor);
    listDirty_ = true;
    if (room.IsEmpty()) {
        log_.Info("room '" + wire::Printable(room.name()) + "' is empty and closes");
        // The order matters. The name lives in the room, so it is looked up while the room exists;
        // the cost is taken off before the buffer is gone; and the map entry is erased through its
        // iterator, as the name has died with the room by then.
        auto it = roomsByName_.find(room.name());
        bufferedTotal_ -= BufferedCost(room);
        rooms_.erase(it->second);
        roomsByName_.erase(it);
        return;
    }
    // The departure is told before the new master, so members have dropped the old one when they
    // hear who follows.
    SendToRoom(room, wire::MemberLeft{actor});
    if (masterChanged) AnnounceMaster(room);
}

// To be called after the room has its new master. Besides telling the members, it puts right those
// still catching up: they were waiting for a picture from the old master, which may not come any
// more.
void RoomService::AnnounceMaster(Room& room) {
    SendToRoom(room, wire::MasterSwitched{room.masterActor()});
    const Room::Member* master = room.Find(room.masterActor());
    for (const Room::Member& m : room.members()) {
        // The loop sees members as const, so a waiting one is looked up again to be changed.
        // Nothing here adds or removes members, which keeps the iteration valid.
        if (!m.catchingUp) continue;
        Room::Member& member = *room.Find(m.actorNumber);
        if (member.actorNumber == room.masterActor()) {
            // The member that was catching up is the master now: nobody's picture outranks its
            // own, so what waited for it is simply delivered.
            member.catchingUp = false;
            PeerId one[] = {member.peer};
            for (const wire::Bytes& b : member.held) transport_.Send(one, b);
            member.held.clear();
            member.heldBytes = 0;
            continue;
        }
        // The new master's picture covers what was held, so that goes; the new master is asked.
        member.held.clear();
        // catchingUp stays set: the wait goes on until the new master's call to this member
        // arrives in OnCall.
        member.heldBytes = 0;
        if (master) Send(master->peer, wire::MemberReturned{member.actorNumber});
    }
}

// Needs a peer that is in a room. The seat stays in the room, marked away, and the others get no
// MemberLeft yet; that comes from RemoveMember if the time runs out.
void RoomService::HoldSeat(Peer& p, double now) {
    Room& room = *p.room;
    const int32_t actor = p.actor;
    const double until = now + limits_.rejoinGraceSeconds;
    log_.Info(Describe(p) + " is gone (goodbye or time-out); its seat in room '" +
              wire::Printable(room.name()) + "' is held for " +
              std::to_string(limits_.rejoinGraceSeconds) + " s");
    p.room = nullptr;
    p.actor = 0;
    // The room is noted by name because it may be gone by the deadline. This must be the very
    // value given to MarkAway below: ExpireSeats compares the two for equality to tell one absence
    // from another.
    heldSeats_.push_back({room.name(), actor, until});
    if (room.MarkAway(actor, until)) AnnounceMaster(room);
}

// Gives up the seats whose deadline has come. Entries are not taken out when a player returns, so
// each due one is checked against the seat as it is now.
void RoomService::ExpireSeats(double now) {
    if (heldSeats_.empty()) return;
    // In the order the seats were held, so that departures are reported in the order of drops.
    std::vector<HeldSeat> due;
    std::erase_if(heldSeats_, [&](HeldSeat& h) {
        if (h.until > now) return false;
        due.push_back(h);
        return true;
    });
    for (const HeldSeat& h : due) {
        auto it = roomsByName_.find(h.room);
        if (it == roomsByName_.end()) continue;
        Room& room = *it->second;
        // With a grace of 30 s, a drop at 100 notes 130. Back at 110 and gone again at 120, the
        // seat has the deadline 150 and a second entry. At 130 the first entry finds 150 in the
        // seat and is passed over; the second one ends the seat at 150.
        const Room::Member* m = room.Find(h.actor);
        // Back meanwhile (and maybe away again since, under a later deadline): not this one.
        if (!m || !m->away || m->awayUntil != h.until) continue;
        log_.Info("actor " + std::to_string(h.actor) + " of room '" + wire::Printable(h.room) +
                  "' did not come back in time; its seat is given up");
        RemoveMember(room, h.actor);
    }
}

// Gives a returning player its old seat and actor number: the seat must be held, its time not
// over, and the token the one last sent for it. The member then catches up: calls wait in its seat
// until the master has sent its picture of the match.
void RoomService::OnRejoin(Peer& p, const wire::Rejoin& m) {
    const Operation op = Operation::Rejoin;
    if (p.room) return Fail(p, op, ErrorCode::AlreadyInRoom, "already in a room");
    const std::string what =
        "room '" + wire::Printable(m.name) + "' as actor " + std::to_string(m.actorNumber);
    auto it = roomsByName_.find(m.name);
    if (it == roomsByName_.end()) {
        LogRefusal(p, "rejoin: no room", platform::LogLevel::Warning,
                   Describe(p) + " cannot rejoin " + what + ": there is no such room");
        return Fail(p, op, ErrorCode::NoSuchRoom, "no room of that name");
    }
    Room& room = *it->second;
    Room::Member* seat = room.Find(m.actorNumber);
    // The deadline is checked here too, since a Rejoin may arrive before the Tick that clears the
    // seat. Both sides agree on the border: at exactly awayUntil the seat is over, here and in
    // ExpireSeats.
    if (!seat || !seat->away || seat->awayUntil <= now_) {
        LogRefusal(p, "rejoin: no seat", platform::LogLevel::Warning,
                   Describe(p) + " cannot rejoin " + what + ": no seat is held for it");
        return Fail(p, op, ErrorCode::InvalidRequest,
                    "no seat is held for that actor in that room (the time to rejoin may be over)");
    }
    if (!SameToken(seat->token, m.token)) {
        ++p.wrongTokens;
        log_.Warning(Describe(p) + " cannot rejoin " + what + ": wrong rejoin token");
        Fail(p, op, ErrorCode::WrongToken, "wrong rejoin token");
        // The count runs over the peer's whole connection, and a good rejoin does not reset it.
        // Wrong tokens one to four are answered with WrongToken; the fifth gets that answer and
        // then the close.
        if (p.wrongTokens >= MAX_WRONG_TOKENS) {
            ClosePeer(p.id, wire::CloseCode::ProtocolError, "too many wrong rejoin tokens");
        }
        return;
    }
    if (p.inLobby) {
        p.inLobby = false;
        std::erase(lobby_, p.id);
    }
    p.room = &room;
    p.actor = m.actorNumber;
    seat->token = NewToken();  // the old one is spent
    // The entry in heldSeats_ is left as it is; ExpireSeats passes over it when it comes due,
    // because the seat is no longer away under that deadline.
    room.MarkBack(m.actorNumber, p.id);
    log_.Info(Describe(p) + " rejoined room '" + wire::Printable(room.name()) + "'");
    wire::Rejoined back;
    back.name = room.name();
    back.options = room.options();
    back.localActor = p.actor;
    back.masterActor = room.masterActor();
    back.level = room.level();
    for (const Room::Member& x : room.members())
        back.members.push_back({x.actorNumber, x.nickName});
    back.token = seat->token;
    back.graceSeconds = limits_.rejoinGraceSeconds;
    Send(p.id, back);
    // The room's kept calls are not sent again: the member's device kept its state, and the
    // master's picture of the match brings it up to date.
    if (room.masterActor() == p.actor) return;  // nobody else is there: nothing to wait for
    // From here OnCall keeps the room's calls for this member instead of sending them. Anything
    // left in held from an earlier return must go, or it would be delivered after the new picture
    // although it is older.
    seat->catchingUp = true;
    seat->held.clear();
    seat->heldBytes = 0;
    Send(room.Find(room.masterActor())->peer, wire::MemberReturned{p.actor});
}

// Keeps a copy, since the caller's bytes are storage that the next call overwrites. With a limit
// of 1000 and 900 waiting, 100 more bytes fit and 101 do not. On false nothing was kept, and the
// caller has to close the peer: with a gap in its calls it would no longer match the room.
bool RoomService::Hold(Room& room, Room::Member& member, const wire::Bytes& bytes) {
    if (member.heldBytes + bytes.size() <= limits_.maxHeldBytesPerMember) {
        member.heldBytes += bytes.size();
        member.held.push_back(bytes);
        return true;
    }
    log_.Warning("actor " + std::to_string(member.actorNumber) + " of room '" +
                 wire::Printable(room.name()) +
                 "' has more waiting than it may while it catches up; it is closed");
    return false;
}

// Fills the token four bytes per draw. The static_assert makes the size a multiple of four, so the
// last copy ends exactly at the token's end; a token of 16 bytes would take four draws.
wire::RejoinToken RoomService::NewToken() {
    wire::RejoinToken t;
    static_assert(wire::REJOIN_TOKEN_BYTES % sizeof(uint32_t) == 0);
    for (size_t i = 0; i < t.size(); i += sizeof(uint32_t)) {
        const uint32_t r = static_cast<uint32_t>(random_());
        std::memcpy(t.data() + i, &r, sizeof r);
    }
    return t;
}

// A wanted departure gives the seat up at once, unlike a lost connection, whose seat Disconnected
// may hold. The others hear MemberLeft before the leaver gets LeftRoom.
void RoomService::OnLeave(Peer& p) {
    if (!p.room) return Fail(p, Operation::LeaveRoom, ErrorCode::NotInRoom, "not in a room");
    Depart(p);
    Send(p.id, wire::LeftRoom{});
}

// Sends the refusal itself, so a caller just returns on false.
bool RoomService::RequireRoom(Peer& p, Operation op) {
    if (p.room) return true;
    Fail(p, op, ErrorCode::NotInRoom, "not in a room");
    return false;
}

// The text in what is used three times: as the kind under which refusals are counted, in the log
// line, and in the answer "only the master may ...". It must therefore be a fixed phrase that
// starts with a verb. A peer without a room is refused with NotInRoom first.
bool RoomService::RequireMaster(Peer& p, Operation op, const char* what) {
    if (!RequireRoom(p, op)) return false;
    if (p.room->masterActor() == p.actor) return true;
    LogRefusal(p, what, platform::LogLevel::Warning,
               Describe(p) + " is not the master of room '" + wire::Printable(p.room->name()) +
                   "' and may not " + what + "; refused");
    Fail(p, op, ErrorCode::NotMaster, std::string("only the master may ") + what);
    return false;
}

void RoomService::OnSetFlags(Peer& p, const wire::SetRoomFlags& m) {
    if (!RequireMaster(p, Operation::SetRoomFlags, "change the room's open and visible flags"))
        return;
    p.room->SetFlags(m.isOpen, m.isVisible);
    SendToRoom(*p.room, wire::RoomFlags{m.isOpen, m.isVisible});
    // The two flags decide whether the room is listed at all.
    listDirty_ = true;
}

void RoomService::OnSetMaster(Peer& p, const wire::SetMaster& m) {
    if (!RequireMaster(p, Operation::SetMaster, "hand over the master role")) return;
    if (!p.room->SetMaster(m.actorNumber)) {
        return Fail(p, Operation::SetMaster, ErrorCode::InvalidRequest,
                    "no member of that actor number is there");
    }
    // The lobby's list is not marked as changed: an entry does not say who the master is.
    AnnounceMaster(*p.room);
}

// The master can remove any other member but not itself. A connected one goes through ClosePeer,
// which takes it out of the room and marks it closed, so the later Disconnected does not hold a
// seat for it.
void RoomService::OnCloseConnection(Peer& p, const wire::CloseConnection& m) {
    if (!RequireMaster(p, Operation::CloseConnection, "close another member's connection")) return;
    const Room::Member* target = p.room->Find(m.actorNumber);
    if (!target || target->actorNumber == p.actor) {
        return Fail(p, Operation::CloseConnection, ErrorCode::InvalidRequest,
                    "no other member with that actor number");
    }
    if (target->away) {
        // Nobody to tell: the seat is given up at once.
        log_.Info(Describe(p) + " removed actor " + std::to_string(m.actorNumber) +
                  ", who was away, from room '" + wire::Printable(p.room->name()) + "'");
        // The room cannot close here, as the master is still in it, so p.room stays valid.
        RemoveMember(*p.room, m.actorNumber);
        return;
    }
    ClosePeer(target->peer, wire::CloseCode::RemovedByMaster,
              "removed from the room by its master");
}

void RoomService::OnLoadLevel(Peer& p, const wire::LoadLevel& m) {
    if (!RequireMaster(p, Operation::LoadLevel, "load a level for the room")) return;
    if (m.scene.empty()) {
        LogRefusal(p, "empty scene name", platform::LogLevel::Warning,
                   Describe(p) + " asked to load a level without a name; refused");
        return Fail(p, Operation::LoadLevel, ErrorCode::InvalidRequest,
                    "a scene name has 1 to 64 bytes");
    }
    // Kept in the room because later joiners and returning members are told the level in
    // JoinedRoom and Rejoined. The master asked for it and is left out of the announcement.
    p.room->SetLevel(m.scene);
    SendToRoom(*p.room, wire::LevelLoaded{m.scene}, p.id);
}

// Relays one call. The order is fixed: the space for a call to keep is checked, the referee
// judges, the call is encoded once, recipients are sorted into those served now and those catching
// up, both are served, and last the room stores its copy. A refusal on the way returns before
// anyone has received anything.
void RoomService::OnCall(Peer& p, wire::Call& m) {
    if (!p.room) {
        // A call sent just before leaving: nobody to take it.
        LogRefusal(
            p, "call outside a room", platform::LogLevel::Info,
            Describe(p) + " sent call '" + wire::Printable(m.name) + "' outside a room; dropped");
        return Fail(p, Operation::Call, ErrorCode::NotInRoom, "not in a room");
    }
    if (m.name.empty()) {
        LogRefusal(p, "empty call name", platform::LogLevel::Warning,
                   Describe(p) + " sent a call without a name; refused");
        return Fail(p, Operation::Call, ErrorCode::InvalidRequest, "a call name has 1 to 64 bytes");
    }
    Room& room = *p.room;
    bool isMaster = room.masterActor() == p.actor;
    // A call to keep that the room or the service has no space for is refused before anyone
    // (the referee included) sees it: every member, present or later, has the same history. Its
    // delivery is never larger than the call as it arrived.
    const bool keep = m.buffering != wire::Buffering::None &&
                      (m.target == wire::Target::All || m.target == wire::Target::Others);
    if (keep) {
        const bool latest = m.buffering == wire::Buffering::Latest;
        // The received size plus DELIVERY_MARGIN is an upper bound for the encoded delivery, which
        // does not exist yet at this point.
        if (!room.BufferFits(m.viewId, m.name, latest, receivedBytes_ + DELIVERY_MARGIN,
                             limits_.maxBufferedBytesPerRoom)) {
            LogRefusal(p, "room buffer full", platform::LogLevel::Warning,
                       "room '" + wire::Printable(room.name()) +
                           "' keeps as many calls as it may; call '" + wire::Printable(m.name) +
                           "' from " + Describe(p) + " refused");
            return Fail(p, Operation::Call, ErrorCode::InvalidRequest, BUFFER_FULL_REASON);
        }
        // The call is counted in full: one that arrived with 100 bytes needs 100 + 8 + 64 = 172
        // bytes of budget. This is checked per call because other rooms and the transport draw on
        // the same budget.
        if (BudgetUsage() + receivedBytes_ + DELIVERY_MARGIN + CALL_OVERHEAD >
            limits_.memoryBudgetBytes) {
            LogRefusal(p, "call over the memory budget", platform::LogLevel::Warning,
                       Describe(p) + ": call '" + wire::Printable(m.name) +
                           "' to keep refused: the service is at its memory budget");
            return Fail(p, Operation::Call, ErrorCode::InvalidRequest, BUDGET_REASON);
        }
    }
    // The referee sees every call first: it fills in the die values asked for and stops what
    // the rules forbid before anyone gets it.
    if (const Referee::Verdict verdict = room.referee.Inspect(p.actor, isMaster, m);
        verdict.kind != Referee::Verdict::Kind::Relay && room.referee.enforces) {
        // With enforces off this branch is not taken and the call is relayed whatever the verdict,
        // but Inspect has run all the same. The sender gets no OperationFailed for a call the
        // referee stops; it shows up in the log alone.
        const std::string line = Describe(p) + ": call '" + wire::Printable(m.name) +
                                 "' refused by the referee: " + verdict.why;
        if (verdict.kind == Referee::Verdict::Kind::Late) {
            // A late call is logged as Info and the other refusals as Warning. The call name is
            // part of the kind, so different calls are counted apart.
            LogRefusal(p, "late for the referee: " + m.name, platform::LogLevel::Info, line);
        } else {
            LogRefusal(p, "refused by the referee: " + m.name, platform::LogLevel::Warning, line);
        }
        return;
    }
    // Encoded once for every recipient and the room's copy, into storage kept between calls.
    wire::Bytes& bytes = callBytes_;
    // The arguments are moved out, so m.args must not be read below this line; the other fields
    // are still needed and are left in place. isMaster is what held when the call arrived.
    wire::EncodeInto(wire::CallDelivery{p.actor, isMaster, m.viewId, m.name, std::move(m.args)},
                     bytes);
    // Both lists are kept between calls to save allocations, so the last call's entries have to go
    // first.
    scratch_.clear();
    catchingUp_.clear();
    // Nothing goes to a member that is away; one catching up gets it below.
    auto to = [this](const Room::Member& x) {
        if (x.away) return;
        if (x.catchingUp) {
            // Noted by actor number, not by pointer: closing one of these members further down
            // changes the room's member list.
            catchingUp_.push_back(x.actorNumber);
        } else {
            scratch_.push_back(x.peer);
        }
    };
    switch (m.target) {
        case wire::Target::All:
            for (const Room::Member& x : room.members()) {
                // In a room of actors 1, 2 and 3, a call from 2 goes to 1 and 3, and with
                // viaServer back to 2 as well.
                if (m.viaServer || x.actorNumber != p.actor) to(x);
            }
            break;
        case wire::Target::Others:
            for (const Room::Member& x : room.members()) {
                if (x.actorNumber != p.actor) to(x);
            }
            break;
        case wire::Target::Master:
            // The sender is not left out here: a master that calls the master gets its own call
            // back.
            if (const Room::Member* x = room.Find(room.masterActor())) to(*x);
            break;
        case wire::Target::Member:
            // away is tested here although the helper skips such members too, so that the case is
            // logged. The sender gets no failure; the call simply has no recipients.
            if (const Room::Member* x = room.Find(m.targetActor); x && !x->away) {
                to(*x);
            } else {
                log_.Info(Describe(p) + " sent call '" + wire::Printable(m.name) + "' to actor " +
                          std::to_string(m.targetActor) + ", who is not there");
            }
            break;
    }
    // This concerns members that are up to date. One catching up gets latest-value calls through
    // the ordinary Send below, in order with the rest of what waited for it.
    if (m.buffering == wire::Buffering::Latest) {
        if (!scratch_.empty()) transport_.SendLatest(scratch_, bytes);
    } else {
        SendBytes(scratch_, bytes);
    }
    // Refused calls returned earlier and are not in callsIn. deliveriesOut includes calls that are
    // just being put aside for a member catching up.
    ++counters_.callsIn;
    counters_.deliveriesOut += scratch_.size() + catchingUp_.size();
    // A member back from away: the master's call to it alone is its picture of the match and
    // comes first, then everything the room sent since the master was told of the return (the
    // master's own calls too: they may have crossed that word).
    for (int32_t actor : catchingUp_) {
        // Looked up afresh for each actor: the ClosePeer below may have removed a member, or ended
        // a wait through AnnounceMaster, since the list was made.
        Room::Member* x = room.Find(actor);
        if (!x || !x->catchingUp) continue;
        PeerId one[] = {x->peer};
        // While actor 3 catches up, a master's call to everyone is put aside like the others'
        // calls. The master's call to actor 3 alone takes the other branch: it is sent first, then
        // what waited, in the order of arrival, and from then on calls go to actor 3 directly.
        if (!isMaster || m.target != wire::Target::Member) {
            if (!Hold(room, *x, bytes)) {
                ClosePeer(x->peer, wire::CloseCode::Flood,
                          "too much arrived while catching up with the room");
            }
        } else {
            transport_.Send(one, bytes);
            for (const wire::Bytes& b : x->held) transport_.Send(one, b);
            x->held.clear();
            x->heldBytes = 0;
            x->catchingUp = false;
            log_.Info("actor " + std::to_string(actor) + " of room '" +
                      wire::Printable(room.name()) + "' has the master's picture of the match");
        }
    }
    if (m.buffering == wire::Buffering::None) return;
    // A call meant for one member must not reach those who join later, so the wish to keep it is
    // logged and dropped; the call itself has been relayed by now.
    if (m.target == wire::Target::Master || m.target == wire::Target::Member) {
        log_.Info(Describe(p) + ": call '" + wire::Printable(m.name) +
                  "' to one member is not kept for later members");
        return;
    }
    // It fits: that was checked before it was relayed.
    const size_t before = BufferedCost(room);
    room.Buffer(m.viewId, m.name, m.buffering == wire::Buffering::Latest, bytes,
                limits_.maxBufferedBytesPerRoom);
    // The room's cost before and after is compared, so the total is right whatever Buffer does
    // with calls it already had. If the cost goes from 1640 to 1804, for one more call of 100
    // bytes, the total grows by 164.
    bufferedTotal_ = bufferedTotal_ - before + BufferedCost(room);
}

void RoomService::OnSetNickName(Peer& p, const wire::SetNickName& m) {
    // Stored even outside a room, for the next one entered. In a group the name matters for
    // tickets too: the front writes it into the grant, and the host passes its own peer's name to
    // Redeem.
    p.nickName = m.nickName;
    if (!p.room) return;
    p.room->Rename(p.actor, m.nickName);
    SendToRoom(*p.room, wire::NickNameChanged{p.actor, m.nickName}, p.id);
}

// Returns nothing, so handlers can refuse and leave in one statement: return Fail(...).
void RoomService::Fail(Peer& p, Operation op, ErrorCode code, const std::string& reason) {
    Send(p.id, wire::OperationFailed{op, code, reason});
}

// Keeps one peer from filling the log. The first refusal of a kind is written at once, those
// within refusalLogSeconds are counted, and the next one after that is written with the count.
// With 10 s and refusals at 0, 3, 7 and 12, lines appear at 0 and at 12, the second ending in
// "(and 2 more like it in the last 12 s)".
void RoomService::LogRefusal(Peer& p, std::string_view kind, platform::LogLevel level,
                             const std::string& line) {
    // Kinds beyond the first few of a peer share one count.
    if (p.refusals.size() >= MAX_REFUSAL_KINDS) kind = "other";
    // The table holds at most 17 entries: 16 kinds and "other". The bound is needed because some
    // kinds contain a call name, which the client chooses.
    auto it = std::find_if(p.refusals.begin(), p.refusals.end(),
                           [&](const Peer::Refusals& r) { return r.kind == kind; });
    if (it == p.refusals.end()) {
        p.refusals.push_back({std::string(kind), now_, 0});
        log_.Write(level, line);
        return;
    }
    if (now_ - it->since < limits_.refusalLogSeconds) {
        ++it->more;
        return;
    }
    std::string text = line;
    if (it->more > 0) {
        text += " (and " + std::to_string(it->more) + " more like it in the last " +
                std::to_string(static_cast<long>(now_ - it->since + 0.5)) + " s)";
    }
    log_.Write(level, text);
    it->since = now_;
    it->more = 0;
}

// Writes the counts that no later refusal would bring to the log, as the peer is going. The table
// is cleared so that nothing is reported twice.
void RoomService::FlushRefusals(Peer& p) {
    for (const Peer::Refusals& r : p.refusals) {
        if (r.more == 0) continue;
        log_.Info(Describe(p) + ": " + std::to_string(r.more) + " more refused (" + r.kind +
                  ") in its last " + std::to_string(static_cast<long>(now_ - r.since + 0.5)) +
                  " s");
    }
    p.refusals.clear();
}

// silent_ is in the order of connecting, so the loop can stop at the first peer whose time is not
// up. Peers that said Hello stay queued until then and are just dropped. With a time-out of 10 s,
// a peer that connected at 3 is closed by the first Tick at 13 or later.
void RoomService::ExpireSilent(double now) {
    while (!silent_.empty() && silent_.front().second + limits_.helloTimeoutSeconds <= now) {
        const PeerId id = silent_.front().first;
        silent_.pop_front();
        auto it = peers_.find(id);
        if (it == peers_.end() || it->second.welcomed || it->second.closed) continue;
        char seconds[32];
        // %g prints 10 as "10" and 2.5 as "2.5", where std::to_string would give "10.000000".
        std::snprintf(seconds, sizeof seconds, "%g", limits_.helloTimeoutSeconds);
        ClosePeer(id, wire::CloseCode::ProtocolError,
                  std::string("no Hello within ") + seconds + " s of connecting");
    }
}

// Ends a peer from the server's side. The record is only marked closed and stays in peers_ until
// Disconnected, so a handler's reference to it is still good after this returns. A second call for
// the same peer does nothing. The seat is given up at once and cannot be rejoined.
void RoomService::ClosePeer(PeerId peer, wire::CloseCode code, const std::string& reason) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second.closed) return;
    Peer& p = it->second;
    // Sent before transport_.Close, as the peer could not be told the reason afterwards.
    Send(peer, wire::Closing{code, reason});
    if (code == wire::CloseCode::ServerShutdown) {
        log_.Info("closing " + Describe(p) + ": " + reason);
    } else {
        log_.Warning("closing " + Describe(p) + ": " + reason);
    }
    // Before Depart, because Describe names the actor number only while the peer is in a room.
    FlushRefusals(p);
    Depart(p);
    if (p.inLobby) std::erase(lobby_, p.id);
    p.inLobby = false;
    p.closed = true;
    transport_.Close(peer);
}

// The connection is gone, and here the peer's record is erased. For a peer that ClosePeer ended
// the rest has been done already. Otherwise its seat is held if rejoinGraceSeconds is above 0; at
// 0 it leaves the room at once.
void RoomService::Disconnected(PeerId peer, double now) {
    now_ = now;
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    if (!p.closed) {
        if (p.room && limits_.rejoinGraceSeconds > 0) {
            HoldSeat(p, now);
        } else {
            log_.Info(Describe(p) + " is gone (goodbye or time-out)");
            Depart(p);
        }
        if (p.inLobby) std::erase(lobby_, p.id);
        FlushRefusals(p);
    }
    peers_.erase(it);
}

// Does what depends on time alone, so it must be called regularly. Seats and silent peers come
// first, since both can change rooms and set listDirty_, which the directory and lobby steps below
// then see in the same pass.
void RoomService::Tick(double now) {
    now_ = now;
    ExpireSeats(now);
    ExpireSilent(now);
    if (IsGroupHost()) {
        // Copied now because listDirty_ is cleared further down for the lobby's sake, while the
        // directory may have to wait for its own interval.
        if (listDirty_) directoryDirty_ = true;
        // Without changes the rooms are still published every third of entrySeconds, so that
        // entries are renewed before they run out: with 6 s, every 2 s.
        if ((directoryDirty_ && now - lastPublished_ >= DIRECTORY_INTERVAL) ||
            now - lastPublished_ >= group_.entrySeconds / 3) {
            PublishRooms(now);
        }
    } else if (IsFront()) {
        // The rooms are the hosts': the lobby hears of a change once the directory has it.
        if (const uint64_t v = group_.directory->Version(); v != directorySeen_) {
            directorySeen_ = v;
            listDirty_ = true;
        }
    }
    if (!listDirty_) return;
    if (lobby_.empty()) {
        // Nobody holds a list: the next one to ask is sent the rooms as they are then.
        listDirty_ = false;
        listSent_.reset();
        return;
    }
    // listDirty_ stays set, so a later Tick sends the change; several changes within the interval
    // go out as one message.
    if (now - lastListSent_ < limits_.roomListInterval) return;
    listDirty_ = false;
    lastListSent_ = now;
    SendRoomListChanges();
}

void RoomService::CloseAll(wire::CloseCode code, const std::string& reason) {
    // The ids are copied first, so that the loop does not depend on peers_ staying as it is while
    // peers are being closed.
    std::vector<PeerId> all;
    for (const auto& [id, p] : peers_) all.push_back(id);
    for (PeerId id : all) ClosePeer(id, code, reason);
}

// A role with a directory switches Handle over to the group's rules.
void RoomService::JoinGroup(GroupRole role) {
    group_ = std::move(role);
}

// Returns true when the message has been answered here. The four requests for a room are refused
// by a host and turned into a redirect by a front. Other messages return false and take the usual
// way, Rejoin among them: a held seat is reclaimed with its token, not with a ticket.
bool RoomService::RouteInGroup(Peer& p, const wire::Message& m) {
    const auto* create = std::get_if<wire::CreateRoom>(&m);
    const auto* join = std::get_if<wire::JoinRoom>(&m);
    const auto* either = std::get_if<wire::JoinOrCreateRoom>(&m);
    const auto* random = std::get_if<wire::JoinRandomRoom>(&m);
    if (!create && !join && !either && !random) {
        if (IsFront() && std::holds_alternative<wire::UseTicket>(m)) {
            log_.Warning(Describe(p) + " showed a ticket to the lobby front; refused");
            Fail(p, std::get<wire::UseTicket>(m).operation, ErrorCode::BadTicket,
                 "tickets are for room hosts, not the lobby front");
            return true;
        }
        return false;
    }
    const Operation op = create   ? Operation::CreateRoom
                         : join   ? Operation::JoinRoom
                         : either ? Operation::JoinOrCreateRoom
                                  : Operation::JoinRandomRoom;
    if (IsGroupHost()) {
        const std::string why =
            "this room host makes and enters rooms only with a ticket from the lobby front";
        log_.Warning(Describe(p) + " asked for a room without a ticket; refused: " + why);
        Fail(p, op, ErrorCode::BadTicket, why);
        return true;
    }
    if (create) {
        FrontRequest(p, op, create->name, create->options, "");
    } else if (join) {
        FrontRequest(p, op, join->name, {}, join->expectedTheme);
    } else if (either) {
        // The theme is passed twice: it is what a new room would play and what an existing one
        // must play.
        FrontRequest(p, op, either->name, either->options, either->options.theme);
    } else {
        // A random join has no options of its own; the wanted maximum travels in this field
        // through the grant to JoinRandomAt.
        wire::RoomOptions wanted;
        wanted.maxPlayers = random->expectedMaxPlayers;
        FrontRequest(p, op, "", wanted, random->expectedTheme);
    }
    return true;
}

// Adds up the players per host and returns the host of this machine with the fewest, or -1 if none
// is running. Loads of 5, 2 and 2 give host 1, as the lower number wins a tie; with host 1 not
// alive they give host 2.
int RoomService::LeastLoadedHost() {
    // Rooms are made on this machine's hosts; other machines' rooms are only joined.
    const int own = static_cast<int>(group_.hostPorts.size());
    const int hosts = group_.directory->HostSlots(own);
    std::vector<long> load(static_cast<size_t>(hosts), 0);
    std::string why;
    group_.directory->Visit(now_, [&](const DirectoryEntry& e) {
        // CheckEntry has to pass before e.host is used as an index. A reserved name counts as one
        // player, so a row of creates is spread out before their players have arrived.
        if (CheckEntry(e, hosts, why)) {
            load[static_cast<size_t>(e.host)] += e.reserved ? 1 : e.playerCount;
        }
        return true;
    });
    int best = -1;
    for (int h = 0; h < own; ++h) {
        // Without a hostAlive function the hosts are taken to be running.
        if (group_.hostAlive && !group_.hostAlive(h)) continue;
        if (best < 0 || load[static_cast<size_t>(h)] < load[static_cast<size_t>(best)]) best = h;
    }
    return best;
}

// Decides which host a peer is sent to and answers with its address and a ticket. A known room
// leads to its own host. A new name is reserved in the directory on the least loaded host, so that
// nobody else can make it while the player is on its way. The grant tells the host what the ticket
// is good for.
void RoomService::FrontRequest(Peer& p, Operation op, const std::string& name,
                               const wire::RoomOptions& options, const std::string& expectedTheme) {
    // A front that drains starts no new rooms, as a single service does.
    if (draining_ && (op == Operation::CreateRoom || op == Operation::JoinRandomRoom)) {
        return Fail(p, op, ErrorCode::ServiceClosing, SERVICE_CLOSING_REASON);
    }
    const int own = static_cast<int>(group_.hostPorts.size());
    const int hosts = group_.directory->HostSlots(own);
    std::string why;
    TicketGrant grant;
    grant.operation = op;
    grant.nickName = p.nickName;
    grant.frontPeer = p.id;
    grant.options = options;
    grant.expectedTheme = expectedTheme;
    if (op == Operation::JoinRandomRoom) {
        // As one service would: the first open, visible room with space of that maximum and
        // theme, in the order the rooms were made.
        group_.directory->Visit(now_, [&](const DirectoryEntry& e) {
            // Returning true moves on to the next entry and false ends the visit, so the first
            // match wins. A reserved name is not a room yet and is passed over.
            if (e.reserved || !CheckEntry(e, hosts, why)) return true;
            if (!e.isOpen || !e.isVisible) return true;
            // A maximum of 0 means no limit of the room's own, which leaves the service's
            // MAX_ROOM_MEMBERS.
            const int capacity = e.maxPlayers == 0 ? wire::MAX_ROOM_MEMBERS : e.maxPlayers;
            if (e.playerCount >= capacity) return true;
            if (options.maxPlayers != 0 && e.maxPlayers != options.maxPlayers) return true;
            if (!expectedTheme.empty() && e.theme != expectedTheme) return true;
            if (group_.hostAlive && !group_.hostAlive(e.host)) return true;
            grant.host = e.host;
            grant.room = e.name;
            return false;
        });
        if (grant.room.empty()) {
            return Fail(p, op, ErrorCode::NoRandomMatch, "no open room to join");
        }
    } else {
        if (name.empty()) return Fail(p, op, ErrorCode::InvalidRequest, "a room needs a name");
        grant.room = name;
        std::optional<DirectoryEntry> found = group_.directory->Find(name, now_);
        if (found && !CheckEntry(*found, hosts, why)) {
            log_.Warning("the room directory holds " + why + " for room '" + wire::Printable(name) +
                         "'; " + Describe(p) + " is refused");
            return Fail(p, op, ErrorCode::InvalidRequest, "the room cannot be reached");
        }
        // A name that is just reserved counts as taken here too, though its room has not been made
        // yet.
        if (found && op == Operation::CreateRoom) {
            return Fail(p, op, ErrorCode::RoomExists, "a room of that name exists");
        }
        if (!found && op == Operation::JoinRoom) {
            return Fail(p, op, ErrorCode::NoSuchRoom, "no room of that name");
        }
        if (found) {
            grant.host = found->host;  // a join, or a create of a name on its way to a host
        } else {
            // A join-or-create got past the drain check at the top because its room might have
            // existed. Here it would need a new one.
            if (draining_) return Fail(p, op, ErrorCode::ServiceClosing, SERVICE_CLOSING_REASON);
            grant.host = LeastLoadedHost();
            if (grant.host < 0) {
                return Fail(p, op, ErrorCode::TooManyRooms, "no room host is running");
            }
            // Another create may take the name between the Find above and this call, so it is the
            // result of Reserve that decides who makes the room.
            if (!group_.directory->Reserve(name, grant.host,
                                           TicketBook::TICKET_SECONDS + RESERVATION_SLACK_SECONDS,
                                           now_)) {
                if (op == Operation::CreateRoom) {
                    return Fail(p, op, ErrorCode::RoomExists, "a room of that name exists");
                }
                // Taken just now by another create: this join-or-create follows it there.
                found = group_.directory->Find(name, now_);
                if (!found || !CheckEntry(*found, hosts, why)) {
                    return Fail(p, op, ErrorCode::InvalidRequest, "the room cannot be reached");
                }
                grant.host = found->host;
            } else {
                // Set only when this request made the reservation; it tells OnUseTicket to release
                // the name if the create fails on the host.
                grant.create = true;
            }
        }
        // Needed for a room that was found: the directory may still list it although its host has
        // stopped.
        if (group_.hostAlive && !group_.hostAlive(grant.host)) {
            return Fail(p, op, ErrorCode::NoSuchRoom, "the room's host is not running");
        }
    }
    wire::Redirect r;
    r.operation = op;
    r.name = grant.room;
    r.host = group_.advertisedHost;
    const bool browser = transport_.IsWebSocketPeer(p.id);
    // Host numbers below own index this machine's ports, the higher ones belong to other machines.
    // With four ports, 0 to 3 are local and 4 is looked up with Remote.
    if (grant.host < own) {
        // A browser can only follow to a host's WebSocket port.
        const auto h = static_cast<size_t>(grant.host);
        if (!browser) {
            r.port = group_.hostPorts[h];
        } else if (h < group_.hostWsPorts.size()) {
            r.port = group_.hostWsPorts[h];
        } else {
            return Fail(p, op, ErrorCode::InvalidRequest, "the room hosts take no WebSocket");
        }
    } else {
        // The directory does not carry the other machines' WebSocket ports.
        if (browser) {
            return Fail(p, op, ErrorCode::NoSuchRoom,
                        "the room is on another machine, which a browser is not sent to");
        }
        // A room of another machine: its host takes the ticket from the shared directory.
        const std::optional<RoomDirectory::RemoteHost> remote =
            group_.directory->Remote(grant.host);
        if (!remote) return Fail(p, op, ErrorCode::NoSuchRoom, "the room's host is not running");
        r.host = remote->address;
        r.port = remote->port;
        grant.node = remote->node;
        // From here grant.host is the number on the other machine and grant.node says which
        // machine. This must come after the uses of the directory's own number above.
        grant.host = remote->host;
    }
    // Issued last: the refusals above return before a ticket exists.
    r.ticket = group_.tickets->Issue(grant, now_);
    log_.Info(Describe(p) + " is sent to room host " + std::to_string(grant.host) +
              (grant.node.empty() ? "" : " of machine '" + wire::Printable(grant.node) + "'") +
              " for room '" + wire::Printable(grant.room) + "'");
    Send(p.id, r);
}

// The host's half of FrontRequest. Once Redeem has accepted the ticket, the room, options and
// theme come from the grant, not from what the client sent.
void RoomService::OnUseTicket(Peer& p, const wire::UseTicket& m) {
    const Operation op = m.operation;
    if (!IsGroupHost()) {
        log_.Warning(Describe(p) + " showed a ticket to a server that takes none; refused");
        return Fail(p, op, ErrorCode::BadTicket, "this server takes no tickets");
    }
    if (p.room) return Fail(p, op, ErrorCode::AlreadyInRoom, "already in a room");
    TicketGrant g;
    const TicketBook::Verdict v =
        group_.tickets->Redeem(m.ticket, group_.host, op, m.name, p.nickName, now_, g);
    if (v != TicketBook::Verdict::Good) {
        log_.Warning(Describe(p) + " showed a ticket for room '" + wire::Printable(m.name) +
                     "' that is " + TicketBook::Describe(v) + "; refused");
        return Fail(p, op, ErrorCode::BadTicket,
                    std::string("the ticket is ") + TicketBook::Describe(v));
    }
    // The handlers are called directly, since Handle would have RouteInGroup refuse the request.
    // They repeat their checks: the room may have filled, closed or appeared since the front
    // looked, which is also why join-or-create decides again here.
    switch (op) {
        case Operation::CreateRoom:
            OnCreate(p, g.room, g.options, op);
            break;
        case Operation::JoinOrCreateRoom:
            if (roomsByName_.count(g.room)) {
                OnJoin(p, g.room, g.options.theme, op);
            } else {
                OnCreate(p, g.room, g.options, op);
            }
            break;
        case Operation::JoinRandomRoom:
            JoinRandomAt(p, g.room, g.options.maxPlayers, g.expectedTheme);
            break;
        default:
            OnJoin(p, g.room, g.expectedTheme, op);
            break;
    }
    // A create that did not happen gives its name back.
    if (g.create && !roomsByName_.count(g.room)) group_.directory->Release(g.room, group_.host);
    // The next Tick that DIRECTORY_INTERVAL allows publishes the room, so the fronts see the real
    // entry and player count.
    directoryDirty_ = true;
}

// Checks the one room the front chose against the conditions of a random join again, as the
// directory the front read can lag behind the room. No other room is tried; the player may ask the
// front again.
void RoomService::JoinRandomAt(Peer& p, const std::string& name, int expectedMaxPlayers,
                               const std::string& expectedTheme) {
    auto it = roomsByName_.find(name);
    if (it != roomsByName_.end()) {
        Room& room = *it->second;
        const wire::RoomOptions& o = room.options();
        if (o.isOpen && o.isVisible && !room.IsFull() &&
            (expectedMaxPlayers == 0 || o.maxPlayers == expectedMaxPlayers) &&
            room.Plays(expectedTheme)) {
            Enter(p, room, false);
            return;
        }
    }
    // Taken or changed since the front looked: as if no room had been open.
    Fail(p, Operation::JoinRandomRoom, ErrorCode::NoRandomMatch, "no open room to join");
}

// Hands over the host's full set of rooms each time, an empty one too. Closed and invisible rooms
// are included with their flags, because the front must know their names for joins and creates and
// filters the lobby list itself.
void RoomService::PublishRooms(double now) {
    directoryDirty_ = false;
    lastPublished_ = now;
    std::vector<DirectoryEntry> rooms;
    rooms.reserve(rooms_.size());
    for (const Room& r : rooms_) {
        DirectoryEntry e;
        e.name = r.name();
        e.host = group_.host;
        // Counts seats held for members who are away, since they still take up space.
        e.playerCount = static_cast<int>(r.members().size());
        e.maxPlayers = r.options().maxPlayers;
        e.isOpen = r.options().isOpen;
        e.isVisible = r.options().isVisible;
        e.theme = r.theme();
        rooms.push_back(std::move(e));
    }
    group_.directory->PublishHost(group_.host, rooms, group_.entrySeconds, now);
}

// Closes the connected peers with ServerShutdown, a code that ClosePeer logs as Info, as it is not
// the peer's doing.
void RoomService::Shutdown() {
    std::vector<PeerId> all;
    for (const auto& [id, p] : peers_) all.push_back(id);
    for (PeerId id : all)
        ClosePeer(id, wire::CloseCode::ServerShutdown, "the server is shutting down");
}

// Stops new rooms and random joins, while running rooms, joins by name and rejoins go on. Nothing
// here clears draining_, so a drain is final; a second call is ignored and the notice goes out
// once.
void RoomService::Drain(const std::string& notice) {
    if (draining_) return;
    draining_ = true;
    log_.Info("draining: no new rooms; " + std::to_string(rooms_.size()) + " rooms go on");
    std::vector<PeerId> all;
    for (const auto& [id, p] : peers_) {
        // A peer that has not been welcomed yet is left out: Welcome is the first thing it
        // expects.
        if (p.welcomed && !p.closed) all.push_back(id);
    }
    if (!all.empty()) SendBytes(all, wire::Encode(wire::ServiceNotice{notice}));
}

// Includes held seats, so it can be above the number of connected players.
size_t RoomService::MemberCount() const {
    size_t n = 0;
    for (const Room& r : rooms_) n += r.members().size();
    return n;
}

// The pointer holds until the room closes, which any departure may cause; it is not for keeping.
const Room* RoomService::FindRoom(const std::string& name) const {
    auto it = roomsByName_.find(name);
    return it == roomsByName_.end() ? nullptr : &*it->second;
}

// An estimate made by walking through the rooms, peers and held seats. The limits do not use it;
// they use BudgetUsage, which is cheap enough to ask for each call to keep.
size_t RoomService::MemoryUsage() const {
    size_t total = 0;
    for (const Room& r : rooms_) total += r.MemoryUsage() + 3 * sizeof(void*) + r.name().capacity();
    for (const auto& [id, p] : peers_)
        total += sizeof(Peer) + 2 * sizeof(void*) + p.nickName.capacity();
    for (const HeldSeat& h : heldSeats_) total += sizeof(HeldSeat) + h.room.capacity();
    return total;
}

// The figure checked against memoryBudgetBytes: kept calls, a flat amount per room and peer, and
// what the transport holds. Five peers count 5 * 512 = 2560 bytes. It is right only while
// bufferedTotal_ is kept in step, as OnCall and RemoveMember do.
size_t RoomService::BudgetUsage() const {
    return bufferedTotal_ + rooms_.size() * ROOM_OVERHEAD + peers_.size() * PEER_OVERHEAD +
           transport_.HeldBytes();
}

void RoomService::Send(PeerId peer, const wire::Message& m) {
    wire::Bytes bytes = wire::Encode(m);
    PeerId one[] = {peer};
    transport_.Send(one, bytes);
}

void RoomService::SendBytes(std::span<const PeerId> peers, const wire::Bytes& bytes) {
    // An empty list is allowed, so callers need not check whether anyone is left to tell.
    if (!peers.empty()) transport_.Send(peers, bytes);
}

// Encodes once for all recipients, and not at all if there are none. Members catching up get these
// messages at once: only calls are put aside for them.
void RoomService::SendToRoom(const Room& room, const wire::Message& m, PeerId except) {
    std::vector<PeerId> to;
    to.reserve(room.members().size());
    for (const Room::Member& x : room.members()) {
        if (!x.away && x.peer != except) to.push_back(x.peer);
    }
    if (!to.empty()) SendBytes(to, wire::Encode(m));
}

// roomCount counts closed and invisible rooms too, while rooms lists at most MAX_LISTED_ROOMS that
// can be joined. With five rooms, one closed and one invisible, the count is 5 and three are
// listed. A front builds the list from the directory, a single service or host from its own rooms.
wire::RoomList RoomService::CurrentRoomList() {
    if (IsFront()) {
        wire::RoomList list;
        const int hosts = group_.directory->HostSlots(static_cast<int>(group_.hostPorts.size()));
        std::string why;
        std::vector<std::string> bad;  // logged after the directory is let go
        group_.directory->Visit(now_, [&](const DirectoryEntry& e) {
            // A reservation is a name without a room, so it is neither counted nor listed.
            if (e.reserved) return true;
            if (!CheckEntry(e, hosts, why)) {
                bad.push_back(why);
                return true;
            }
            ++list.roomCount;
            if (list.rooms.size() < wire::MAX_LISTED_ROOMS && e.isVisible && e.isOpen) {
                list.rooms.push_back(
                    {e.name, e.playerCount, e.maxPlayers, e.isOpen, e.isVisible, e.theme});
            }
            // The visit goes on after the list is full, because roomCount is found by counting;
            // the loop over own rooms below can stop early, as it knows the count beforehand.
            return true;
        });
        for (const std::string& b : bad)
            log_.Warning("the room directory holds " + b + "; that entry is not listed");
        return list;
    }
    wire::RoomList list;
    list.roomCount = static_cast<uint32_t>(rooms_.size());
    for (const Room& r : rooms_) {
        if (list.rooms.size() >= wire::MAX_LISTED_ROOMS) break;
        // Closed and invisible rooms are not listed: nobody could join them from the list.
        if (!r.options().isVisible || !r.options().isOpen) continue;
        list.rooms.push_back({r.name(), static_cast<int>(r.members().size()),
                              r.options().maxPlayers, r.options().isOpen, r.options().isVisible,
                              r.theme()});
    }
    return list;
}

void RoomService::SendRoomList(std::span<const PeerId> peers) {
    // Everyone in the lobby holds the list as last sent; a newcomer gets that one, and the next
    // changes bring all of them up to date together.
    if (!listSent_) listSent_ = CurrentRoomList();
    SendBytes(peers, wire::Encode(*listSent_));
}

// Sends the lobby the difference between the list it holds and the current one. From A, B, C to B
// with one more player, C, D, the message carries B and D as changed and A as removed.
void RoomService::SendRoomListChanges() {
    wire::RoomList now = CurrentRoomList();
    if (!listSent_) {
        SendBytes(lobby_, wire::Encode(now));
        listSent_ = std::move(now);
        return;
    }
    wire::RoomListChanges changes;
    changes.roomCount = now.roomCount;
    // The keys are views of the names inside listSent_, so listSent_ must not be replaced until
    // the comparison is over.
    std::unordered_map<std::string_view, const wire::RoomListEntry*> before;
    for (const wire::RoomListEntry& e : listSent_->rooms) before.emplace(e.name, &e);
    for (const wire::RoomListEntry& e : now.rooms) {
        auto it = before.find(e.name);
        if (it == before.end() || !(*it->second == e)) changes.changed.push_back(e);
        // Rooms found in both lists are taken out, so what remains in before at the end are the
        // ones no longer listed.
        if (it != before.end()) before.erase(it);
    }
    // Goes through the old list, not the map, to report removals in a steady order. A room that
    // was closed, hidden or pushed beyond the limit counts as removed too.
    for (const wire::RoomListEntry& e : listSent_->rooms) {
        if (before.count(e.name)) changes.removed.push_back(e.name);
    }
    // A change that was undone within the interval sends nothing. A new invisible room changes the
    // count alone, and that is enough to send.
    const bool same = changes.changed.empty() && changes.removed.empty() &&
                      changes.roomCount == listSent_->roomCount;
    listSent_ = std::move(now);
    if (!same) SendBytes(lobby_, wire::Encode(changes));
}

// Gives, for example, "peer 7 'Fox' (actor 2)". The actor part appears only while the peer is in a
// room, so a line that should show it must be built before the peer leaves.
std::string RoomService::Describe(const Peer& p) const {
    std::string s = "peer " + std::to_string(p.id);
    if (!p.nickName.empty()) s += " '" + wire::Printable(p.nickName) + "'";
    if (p.room) s += " (actor " + std::to_string(p.actor) + ")";
    return s;
}

}  // namespace server
