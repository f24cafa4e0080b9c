#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/log.h"
#include "server/room_service.h"
#include "server/service_stats.h"

namespace server {

// Where and how the room service listens.
struct ServerOptions {
    std::string bind = "127.0.0.1";
    uint16_t port = 7777;  // 0: any free port (see ServerHost::port)
    // Connections served at once. The host keeps a few slots more, so that one beyond the limit
    // is told the service is full rather than not answered; with them this is ENet's most.
    int maxPeers = 4091;
    // A peer that stops answering counts as gone after this many milliseconds (ENet's time-out
    // maximum); the default keeps detection of a dropped client under 10 s.
    uint32_t peerTimeoutMs = 8000;
    // Connections from one address (any port) served at once; one more is told so and closed.
    int maxPeersPerAddress = 32;
    // Connects from one address that are under way (asked for, not yet confirmed by the client)
    // at once; further ones are not answered. One under way longer than pendingTimeoutMs is
    // dropped, so that its slot is free again.
    int maxPendingPerAddress = 8;
    uint32_t pendingTimeoutMs = 3000;
    // Bytes that may wait to be sent to one peer (queued or unacknowledged, with ENet's records
    // for them); a peer that reads too slowly to stay under it is closed.
    size_t maxQueuedBytesPerPeer = 4 * 1024 * 1024;
    // WebSocket connections on this TCP port of the bind address, served beside the ENet ones
    // by the same room service: -1 none, 0 any free port (see ServerHost::wsPort).
    int wsPort = -1;
    // The Origin header a WebSocket connection must carry; empty: any.
    std::string wsOrigin;
    ServiceLimits limits;
};

// The room service on an ENet host (and, when asked, a WebSocket listener): accepts peers, feeds
// their packets to the RoomService and sends its answers. Everything runs on the thread that calls
// Service.
class ServerHost {
  public:
    ServerHost(ServerOptions options, platform::Log& log);
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    // Binds the socket; false with a reason when that fails.
    bool Start(std::string& error);
    // The port it listens on (the one chosen when the options said 0).
    uint16_t port() const;
    // The WebSocket port, or 0 when there is none.
    uint16_t wsPort() const;
    // Handles everything that has arrived, waiting up to timeoutMs for the first event, and sends
    // what is due.
    void Service(int timeoutMs);
    // Serves until stop is set, then closes its peers cleanly.
    void Run(const std::atomic<bool>& stop);
    // Tells every peer the server is going down and waits (up to a second) for them to go.
    void Stop();

    // Starts draining (see RoomService::Drain): members are told notice, and Drained says when
    // to stop, once the rooms are empty or after seconds.
    void BeginDrain(double seconds, const std::string& notice);
    bool Drained() const;

    // The host's figures, safe to read from any thread.
    const HostStats& stats() const;

    RoomService& service();
    size_t ConnectionCount() const;

    // Datagrams the host has sent and received since it started, acknowledgements included.
    struct Traffic {
        uint64_t datagramsSent = 0;
        uint64_t datagramsReceived = 0;
    };
    Traffic traffic() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
