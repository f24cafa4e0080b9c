#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server {

// One room as the directory holds it: which room host has it and what the lobby shows of it.
// A reservation is a name a create has been sent to a host for, not yet a room there.
struct DirectoryEntry {
    std::string name;
    int host = 0;  // 0 .. hosts - 1
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    std::string theme;
    bool reserved = false;
    uint64_t order = 0;  // when the name was first taken: the lobby lists rooms in this order
};

// The shared directory of rooms over every room host of the service. Each host writes its own
// rooms; the lobby front reads all of them. Entries live for a time and must be written again
// before it is over, so that a host that stops writing loses its rooms. Everything is read back
// as from outside: the front checks each entry (CheckEntry) before using it. Every call is safe
// from any thread. Times are seconds on the caller's steady clock.
class RoomDirectory {
  public:
    virtual ~RoomDirectory() = default;
    // Takes a name for a room to be made on host, for ttl seconds; false when the name is taken
    // (by a room or a reservation that is still alive).
    virtual bool Reserve(const std::string& name, int host, double ttl, double now) = 0;
    // Gives up a reservation of host that did not become a room.
    virtual void Release(const std::string& name, int host) = 0;
    // Replaces every room of host by rooms (each alive for ttl seconds). A reservation of host
    // whose name is among them becomes that room; the others stay until they expire.
    virtual void PublishHost(int host, const std::vector<DirectoryEntry>& rooms, double ttl,
                             double now) = 0;
    // Takes every entry of host out (a host that failed).
    virtual void RemoveHost(int host) = 0;
    // The live entries, rooms and reservations, in the order their names were taken.
    virtual std::vector<DirectoryEntry> Entries(double now) = 0;
    // Calls visit with each live entry in the order their names were taken, until it returns
    // false. visit must not call the directory.
    virtual void Visit(double now, const std::function<bool(const DirectoryEntry&)>& visit) = 0;
    // The live entry of that name, if any.
    virtual std::optional<DirectoryEntry> Find(const std::string& name, double now) = 0;
    // A number that changes whenever a room is added, changed or taken out.
    virtual uint64_t Version() = 0;

    // A directory shared by several machines numbers the other machines' room hosts after this
    // one's own: the host numbers in use.
    virtual int HostSlots(int own) { return own; }
    // Where a client reaches a room host of another machine.
    struct RemoteHost {
        std::string node;  // the machine's name in the directory
        int host = 0;      // its number there
        std::string address;
        uint16_t port = 0;
    };
    // The host of that number when it is another machine's (and still known).
    virtual std::optional<RemoteHost> Remote(int /*host*/) { return std::nullopt; }
};

// Checks an entry read back from a directory as network input: a room name and theme within
// the protocol's limits and valid UTF-8, counts within range and a host that exists.
bool CheckEntry(const DirectoryEntry& e, int hosts, std::string& why);

// The directory in this process's memory, shared by the threads of one machine.
class LocalRoomDirectory final : public RoomDirectory {
  public:
    bool Reserve(const std::string& name, int host, double ttl, double now) override;
    void Release(const std::string& name, int host) override;
    void PublishHost(int host, const std::vector<DirectoryEntry>& rooms, double ttl,
                     double now) override;
    void RemoveHost(int host) override;
    std::vector<DirectoryEntry> Entries(double now) override;
    void Visit(double now, const std::function<bool(const DirectoryEntry&)>& visit) override;
    std::optional<DirectoryEntry> Find(const std::string& name, double now) override;
    uint64_t Version() override;

  private:
    struct Slot {
        DirectoryEntry entry;
        double expires = 0;
    };
    using Slots = std::map<std::string, Slot>;
    // Drops what has expired, at most once a second (readers skip expired entries meanwhile);
    // the lock is held.
    void Expire(double now);
    Slots::iterator Erase(Slots::iterator it);
    Slot& Insert(const std::string& name);

    std::mutex mutex_;
    Slots slots_;
    std::map<uint64_t, Slot*> byOrder_;  // the same slots in the order their names were taken
    double nextSweep_ = -1e18;
    uint64_t nextOrder_ = 1;
    uint64_t version_ = 0;
};

}  // namespace server
