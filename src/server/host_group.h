#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "server/room_directory.h"
#include "server/server_host.h"
#include "server/service_stats.h"
#include "server/tickets.h"

namespace server {

// The room service on several cores of one machine: N room hosts, each an ENet host on its own
// port and thread, behind one lobby front on the public port (a thread of its own too). The front
// says hello, keeps the lobby and its room list (merged from the shared directory) and answers
// every request to make or enter a room with a redirect to the host that has it (or, for a new
// room, the one with the fewest members) and a ticket. A host that fails closes its rooms; the
// others go on.
class HostGroup {
  public:
    // Log entries from every thread reach sink one at a time, their text prefixed with who
    // wrote it ("lobby front: ", "room host 2: ").
    explicit HostGroup(std::function<void(const platform::LogEntry&)> sink);
    ~HostGroup();
    HostGroup(const HostGroup&) = delete;
    HostGroup& operator=(const HostGroup&) = delete;

    // Binds the front on options' port and hosts room hosts on the ports after it (every one
    // on a free port when options say 0), and starts serving; false with a reason when a port
    // cannot be had. advertisedHost is what clients are told to connect to (empty: the address
    // they reached the front at).
    // Shares the room directory (and the tickets for other machines' hosts) with other
    // machines instead of keeping it in memory; node is this machine's name there. Before Start.
    void UseDirectory(RoomDirectory* directory, TicketStore* tickets, const std::string& node);
    bool Start(const ServerOptions& options, int hosts, std::string& error,
               const std::string& advertisedHost = "");
    // Closes every peer and ends the threads; also done by the destructor.
    void Stop();

    uint16_t port() const { return frontPort_; }
    // The front's WebSocket port (0 without one).
    uint16_t wsPort() const { return front_ ? front_->wsPort() : 0; }
    int hostCount() const { return static_cast<int>(hosts_.size()); }
    uint16_t hostPort(int host) const;
    bool HostAlive(int host) const;
    RoomDirectory& directory() { return *directory_; }
    // Makes a host's loop throw at its next pass, as a fault would (for tests).
    void InjectFault(int host);
    // Drains every host and the front, each on its own thread: no new rooms, everyone told
    // notice, the matches going on may end within seconds.
    void BeginDrain(double seconds, const std::string& notice);
    // Every host has drained (its rooms are empty or its time is over); a failed one has.
    bool Drained() const;
    // Each host's figures now, in host order; a failed host's as it left them.
    std::vector<HostStats::Snapshot> ReadStats() const;

  private:
    struct Slot {
        explicit Slot(int n) : number(n) {}
        int number;
        platform::Log log;
        std::unique_ptr<ServerHost> host;
        uint16_t port = 0;
        std::thread thread;
        std::atomic<bool> alive{true};
        std::atomic<bool> fault{false};
        std::atomic<bool> drained{false};
        // Guards host against its reset when it fails, for readers of its figures.
        mutable std::mutex hostMutex;
        HostStats::Snapshot lastStats;
    };
    // Starts the drain on this thread's host once it is asked for.
    void FollowDrain(ServerHost& host);
    void ServeHost(Slot& s);
    void ServeFront();
    void AttachLog(platform::Log& log, const std::string& who);

    std::function<void(const platform::LogEntry&)> sink_;
    std::mutex logMutex_;
    LocalRoomDirectory localDirectory_;
    RoomDirectory* directory_ = &localDirectory_;
    TicketBook tickets_;
    std::vector<std::unique_ptr<Slot>> hosts_;
    platform::Log frontLog_;
    std::unique_ptr<ServerHost> front_;
    uint16_t frontPort_ = 0;
    std::thread frontThread_;
    std::atomic<bool> stop_{false};
    // Set (after the seconds and the notice) when the group is to drain.
    std::atomic<bool> drain_{false};
    double drainSeconds_ = 0;
    std::string drainNotice_;
};

}  // namespace server
