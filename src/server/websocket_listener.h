#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <poll.h>

#include "platform/log.h"
#include "platform/net/wire.h"
#include "server/room.h"

namespace server {

// Where and how the room service takes WebSocket connections (the browser's way in).
struct WebSocketOptions {
    std::string bind = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port (see WebSocketListener::port)
    // The Origin header a connection must carry to be accepted; empty: any (or none).
    std::string origin;
    // Bytes that may wait to be sent to one connection; one over it is reported as lagging.
    size_t maxQueuedBytes = 4 * 1024 * 1024;
    // Connections from one address whose handshake is under way at once; further ones are closed
    // at once. A handshake not done within pendingTimeoutMs is dropped.
    int maxPendingPerAddress = 8;
    uint32_t pendingTimeoutMs = 3000;
    // A connection that answers nothing (not even a ping) for this long is closed.
    uint32_t peerTimeoutMs = 8000;
};

// WebSocket connections on a TCP socket of its own, one binary WebSocket message per protocol
// message, everything reliable and in order. It accepts the connections itself (so the host can
// wait on every socket at once) and hands them to libwebsockets for the handshake and the
// framing. It never blocks; everything happens on the thread that calls Service.
class WebSocketListener {
  public:
    // What the listener reports; the host behind it decides about peers.
    class Events {
      public:
        virtual ~Events() = default;
        // A connection has finished its handshake, from address (IPv4, network order). Its
        // peer id, or 0 with refusal set to the message it is sent before it is closed.
        virtual PeerId Opened(uint32_t address, wire::Bytes& refusal) = 0;
        virtual void Message(PeerId peer, std::span<const uint8_t> bytes) = 0;
        // It sent something that is no protocol message (too large, or text): it is to be closed.
        virtual void Malformed(PeerId peer, const std::string& reason) = 0;
        // More than maxQueuedBytes wait for it: it reads too slowly. Reported once, from inside
        // Send; the host closes it later.
        virtual void Lagging(PeerId peer) = 0;
        // The connection has ended (either side, or a time-out).
        virtual void Closed(PeerId peer, uint32_t address) = 0;
    };

    WebSocketListener(WebSocketOptions options, Events& events, platform::Log& log);
    ~WebSocketListener();
    WebSocketListener(const WebSocketListener&) = delete;
    WebSocketListener& operator=(const WebSocketListener&) = delete;

    // Binds the socket; false with a reason when that fails.
    bool Start(std::string& error);
    uint16_t port() const;

    // Adds the sockets to wait on (the listening one and every connection's) to fds.
    void AddPollFds(std::vector<pollfd>& fds) const;
    // Accepts what is waiting, reads, writes and runs the library's timers. Never waits.
    void Service();

    // Queues one message for a peer; false when the peer is not one of this listener's.
    bool Send(PeerId peer, std::span<const uint8_t> bytes);
    // Closes a peer once what it was sent has gone out (within a grace period); false when the
    // peer is not one of this listener's.
    bool Close(PeerId peer);
    // Forgets what waits to be sent to a peer (one that reads too slowly is told why it is closed
    // first, not after everything it did not read).
    void DropQueued(PeerId peer);
    bool Has(PeerId peer) const;

    size_t ConnectionCount() const;  // peers with an id (handshakes under way not counted)
    size_t QueuedBytes() const;      // waiting to be sent, all connections
    // Something waits to be written, so the host should not wait long.
    bool HasOutput() const;
    // Drops every connection at once.
    void CloseAll();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
