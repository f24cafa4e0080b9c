#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "server/room_directory.h"
#include "server/tickets.h"

struct redisContext;

namespace server {

// The room directory of several machines, kept in a Redis server. This machine's hosts write
// into a directory in memory as always; a thread of its own copies it out every second, as one
// record for the machine (its hosts' address and ports, its rooms and their members) that lives
// entrySeconds unless written again, and reads the other machines' records back, each checked as
// network input. Room names are held over all machines by one key each (taken with SET NX, for a
// time, and written again while the room lives). When the server cannot be reached this says so
// once, goes on with this machine's rooms alone and tries again every second.
//
// Keys, under prefix: nodes (a sorted set of machine names, by when their record ends),
// node:NAME (the record), name:ROOM (the machine holding the name), ticket:ID (a one-time ticket
// for a host of another machine, kept TicketBook::TICKET_SECONDS and taken with GETDEL).
class RedisDirectory final : public RoomDirectory, public TicketStore {
  public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 6379;
        std::string node;     // this machine's name in the directory: unique over the fleet
        std::string address;  // where clients reach this machine's room hosts
        std::vector<uint16_t> hostPorts;
        double entrySeconds = 30;
        double syncSeconds = 1;
        std::string prefix = "homeward:";
        int timeoutMs = 300;  // the longest a command waits before the server counts as gone
    };
    // Reads redis://HOST:PORT; false with the reason in error.
    static bool ParseUrl(const std::string& url, std::string& host, int& port, std::string& error);
    // A name for this machine: its host name and a random part.
    static std::string MakeNodeName();

    RedisDirectory(Options options, platform::Log& log);
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    // The hosts' ports once they are bound (before Start).
    void SetHostPorts(std::vector<uint16_t> ports);
    // Copies the directory out and in every syncSeconds on a thread of its own until Stop.
    void Start();
    // Ends the thread and takes this machine's record and names out of the server.
    void Stop();
    // One pass at now (the hosts' clock): writes this machine's record and reads the
    // others'. False when the server
    // cannot be reached.
    bool Sync(double now);
    bool reachable();
    const std::string& node() const { return options_.node; }

    bool Reserve(const std::string& name, int host, double ttl, double now) override;
    void Release(const std::string& name, int host) override;
    void PublishHost(int host, const std::vector<DirectoryEntry>& rooms, double ttl,
                     double now) override;
    void RemoveHost(int host) override;
    std::vector<DirectoryEntry> Entries(double now) override;
    void Visit(double now, const std::function<bool(const DirectoryEntry&)>& visit) override;
    std::optional<DirectoryEntry> Find(const std::string& name, double now) override;
    uint64_t Version() override;
    int HostSlots(int own) override;
    std::optional<RemoteHost> Remote(int host) override;

    bool PutTicket(const std::string& key, const std::string& record, double seconds) override;
    std::optional<std::string> TakeTicket(const std::string& key) override;

  private:
    struct Reply;
    // Runs one command (arguments as they are, never pasted into text); nothing when the
    // server is gone. The connection lock is held.
    std::optional<Reply> Command(const std::vector<std::string>& args);
    bool Connect();                     // the connection lock is held
    void Lost(const std::string& why);  // the connection lock is held
    std::string Key(const std::string& kind, const std::string& name) const;
    std::string EncodeSelf(double now);
    // Reads another machine's record into entries of host numbers from slots; false (with the
    // reason) when it is not a good record.
    bool DecodeNode(const std::string& node, const std::string& record,
                    std::vector<DirectoryEntry>& entries, std::vector<RemoteHost>& hosts,
                    std::string& why);
    int SlotOf(const std::string& node, int host);  // the data lock is held
    void SetRemote(std::vector<DirectoryEntry> entries);
    void Run();

    Options options_;
    platform::Log& log_;
    LocalRoomDirectory local_;

    std::mutex connectionMutex_;
    redisContext* context_ = nullptr;
    bool up_ = false;    // the connection works
    bool wasUp_ = true;  // for saying once that it went away, and once that it is back
    std::set<std::string> claimedNames_;  // names this machine holds in the server
    std::set<std::string> badNodes_;      // records already logged as bad

    std::mutex dataMutex_;
    std::vector<DirectoryEntry> remote_;  // other machines' rooms, by machine then order
    std::unordered_map<std::string, size_t> remoteByName_;
    std::map<std::pair<std::string, int>, int> slotOf_;  // (machine, host) -> slot, never reused
    std::vector<RemoteHost> slots_;
    uint64_t remoteVersion_ = 0;

    std::thread thread_;
    std::mutex waitMutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};

}  // namespace server
