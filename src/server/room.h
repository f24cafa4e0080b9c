#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/wire.h"
#include "server/referee.h"

namespace server {

namespace wire = platform::net::wire;

// The server's name for one connection; never reused while the server runs.
using PeerId = uint32_t;

// One room of the service: its flags, its members in actor order, the master, the level the
// master last loaded for everyone, and the calls kept for members who join later. A member whose
// connection dropped keeps its seat for a while, away: it still counts as a member, but nothing
// is sent to it and it cannot be master while someone else is there.
class Room {
  public:
    struct Member {
        int32_t actorNumber;
        PeerId peer;
        std::string nickName;
        wire::RejoinToken token{};  // its secret for taking the seat back; never logged
        bool away = false;
        double awayUntil = 0;  // when the seat is given up, while away
        // Back from away: until the master's picture of the match arrives, the master's calls
        // to everyone are dropped for it and the other members' deliveries wait in held.
        bool catchingUp = false;
        std::deque<wire::Bytes> held{};
        size_t heldBytes = 0;
        bool present() const { return !away; }
    };
    struct BufferedCall {
        wire::Bytes bytes;  // the encoded delivery, stamped when it was made
    };

    // refereeSeed: where the room's die draws from (see Referee).
    Room(std::string name, wire::RoomOptions options, uint64_t refereeSeed = 0);

    const std::string& name() const { return name_; }
    const wire::RoomOptions& options() const { return options_; }
    // The game theme the room plays (empty for none).
    const std::string& theme() const { return options_.theme; }
    // True when a request that expects this theme may join: an empty expectation takes any room.
    bool Plays(std::string_view expectedTheme) const {
        return expectedTheme.empty() || expectedTheme == options_.theme;
    }
    void SetFlags(bool isOpen, bool isVisible);
    // How many members the room takes.
    int Capacity() const;
    bool IsFull() const { return static_cast<int>(members_.size()) >= Capacity(); }
    bool IsEmpty() const { return members_.empty(); }
    const std::vector<Member>& members() const { return members_; }
    const Member* Find(int32_t actorNumber) const;
    Member* Find(int32_t actorNumber);
    // Members who are there (not away).
    int PresentCount() const;

    // Adds a member under the next actor number; the first member becomes the master.
    int32_t Add(PeerId peer, std::string nickName);
    // Removes a member. When it was the master, the member with the lowest actor number that is
    // there takes over (one who is away if nobody is); returns true then (and there is someone
    // left).
    bool Remove(int32_t actorNumber);
    // Marks a member away until the given time. When it was the master and someone else is
    // there, the lowest of them takes over; returns true then.
    bool MarkAway(int32_t actorNumber, double until);
    // Seats an away member again on a new connection; when nobody else is there it becomes the
    // master. Returns true when the master changed.
    bool MarkBack(int32_t actorNumber, PeerId peer);
    // Renames a member.
    void Rename(int32_t actorNumber, std::string nickName);
    int32_t masterActor() const { return masterActor_; }
    // Hands the master role to a member who is there; false if there is no such member.
    bool SetMaster(int32_t actorNumber);

    const std::string& level() const { return level_; }
    void SetLevel(std::string scene) { level_ = std::move(scene); }

    // Keeps a copy of a stamped call for later members, in the order made. In latest-value mode
    // the previous latest copy of the same call from the same view goes, in constant time and
    // without allocating once the call has been kept before. False when the buffer is full (the
    // call is then not kept).
    bool Buffer(uint32_t viewId, std::string_view name, bool latest, std::span<const uint8_t> bytes,
                size_t maxBytes);
    // Whether Buffer would keep a call of this size.
    bool BufferFits(uint32_t viewId, std::string_view name, bool latest, size_t size,
                    size_t maxBytes);
    const std::list<BufferedCall>& buffered() const { return buffered_; }
    size_t bufferedBytes() const { return bufferedBytes_; }
    // Heap and object bytes this room holds (an estimate from its contents).
    size_t MemoryUsage() const;

    // Follows the match played here: draws the die values and refuses what the rules forbid.
    Referee referee;

  private:
    // The lowest actor number of the members who are there, else of those away; 0 if none.
    int32_t FirstInLine() const;

    std::string name_;
    wire::RoomOptions options_;
    std::vector<Member> members_;
    int32_t nextActor_ = 1;
    int32_t masterActor_ = 0;
    std::string level_;
    std::list<BufferedCall> buffered_;
    // The latest-value copies in buffered_, by view and call name (LatestKey).
    std::unordered_map<std::string, std::list<BufferedCall>::iterator> latest_;
    std::string keyScratch_;  // the key of the call being buffered, kept to reuse its storage
    size_t bufferedBytes_ = 0;
};

}  // namespace server
