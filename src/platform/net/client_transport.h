#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/net/wire.h"

namespace platform::net {

// What a client's transport has to report, in the order it happened.
struct TransportEvent {
    enum class Type {
        Connected,     // the server accepted the connection request
        Received,      // a message from the server (bytes as sent, not yet decoded)
        Disconnected,  // the connection ended: goodbye, refusal, time-out or no answer at all
    };
    Type type = Type::Received;
    uint8_t channel = 0;
    wire::Bytes bytes;
};

// How a network client reaches the room service: at most one connection at a time, to one
// server. The client uses ENet over UDP; tests put an in-memory network behind it. Nothing here
// blocks; events wait until the client polls for them.
class ClientTransport {
  public:
    virtual ~ClientTransport() = default;

    enum class ConnectResult {
        Started,      // a Connected or Disconnected event follows
        UnknownHost,  // the host name does not resolve
        Failed,       // no attempt could be started
    };
    // Starts connecting; without an answer within timeoutMs the attempt ends in Disconnected.
    virtual ConnectResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) = 0;
    // Milliseconds of silence from the server after which the connection ends (Disconnected).
    virtual void SetPeerTimeout(uint32_t timeoutMs) = 0;
    // Queues one message; reliable ones arrive once each and in order on their channel,
    // unreliable ones may be lost or overtaken. False when there is no connection to send on.
    virtual bool Send(uint8_t channel, std::span<const uint8_t> bytes, bool reliable) = 0;
    // The next event, if any (never waits).
    virtual bool Poll(TransportEvent& event) = 0;
    // Says goodbye after what was queued; Disconnected follows once the server has heard it.
    virtual void Disconnect() = 0;
    // Drops the connection at once, telling the server if it can; no event follows.
    virtual void DisconnectNow() = 0;
};

// The transport the game ships: an ENet host with one peer. Null (with a reason) when no socket
// can be opened.
std::unique_ptr<ClientTransport> MakeEnetTransport(std::string& error);

}  // namespace platform::net
