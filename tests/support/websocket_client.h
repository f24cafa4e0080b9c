#pragma once

// A WebSocket client for the tests, on libwebsockets: the network client's transport over
// WebSocket (as the page has one), and the handles a test needs to misbehave with it.

#include <memory>
#include <string>

#include "platform/net/client_transport.h"

namespace test {

class WebSocketClient final : public platform::net::ClientTransport {
  public:
    // origin: the Origin header the handshake carries (none when empty; http:// origins only).
    explicit WebSocketClient(std::string origin = "");
    ~WebSocketClient() override;

    ConnectResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override;
    void SetPeerTimeout(uint32_t) override {}
    bool Send(uint8_t channel, std::span<const uint8_t> bytes, bool reliable) override;
    bool Poll(platform::net::TransportEvent& event) override;
    void Disconnect() override;
    void DisconnectNow() override;

    // Sends bytes as a text message (the protocol's are binary).
    bool SendText(const std::string& text);
    // Stops (or starts again) reading from the socket: the server's messages pile up.
    void SetReading(bool reading);
    // The close code and reason the server sent, once the connection has ended.
    int closeCode() const;
    const std::string& closeReason() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace test
