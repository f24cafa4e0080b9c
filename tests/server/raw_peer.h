#pragma once

// A bare ENet client that speaks the wire protocol by hand, or misspeaks it on purpose.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "platform/net/enet_runtime.h"
#include "platform/net/wire.h"

namespace nettest {

class RawPeer {
  public:
    // from: the loopback address to send from (127.0.0.1 when none), for limits per address.
    explicit RawPeer(uint16_t port, const char* from = nullptr) {
        platform::net::EnsureEnetInitialized();
        ENetAddress b{};
        if (from) enet_address_set_host_ip(&b, from);
        host_ = enet_host_create(from ? &b : nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        peer_ = enet_host_connect(host_, &a, 2, 0);
    }
    ~RawPeer() {
        if (host_) enet_host_destroy(host_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Takes in what has arrived.
    void Service() {
        ENetEvent ev;
        while (host_ && enet_host_service(host_, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                auto r = platform::net::wire::Decode({ev.packet->data, ev.packet->dataLength});
                if (r.message) {
                    received.push_back(std::move(*r.message));
                    channels.push_back(ev.channelID);
                }
                enet_packet_destroy(ev.packet);
            }
        }
    }
    void SendRaw(const std::vector<uint8_t>& bytes, uint8_t channel = 0, bool reliable = true) {
        enet_peer_send(peer_, channel,
                       enet_packet_create(bytes.data(), bytes.size(),
                                          reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
        enet_host_flush(host_);
    }
    void Send(const platform::net::wire::Message& m) { SendRaw(platform::net::wire::Encode(m)); }
    // The reason of the server's Closing message, if one came.
    std::string ClosingReason() const {
        for (const auto& m : received) {
            if (const auto* c = std::get_if<platform::net::wire::Closing>(&m)) return c->reason;
        }
        return "";
    }
    template <class T>
    bool Got() const {
        for (const auto& m : received) {
            if (std::holds_alternative<T>(m)) return true;
        }
        return false;
    }
    // Drops the connection without a word, as a killed process would.
    void Vanish() {
        enet_host_destroy(host_);
        host_ = nullptr;
    }

    bool connected = false;
    bool disconnected = false;
    std::vector<platform::net::wire::Message> received;
    std::vector<uint8_t> channels;  // the channel each received message came on

  private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// Connects that are never confirmed: they are sent once from one socket, and the server's
// answers are never read.
class HalfOpenConnects {
  public:
    HalfOpenConnects(uint16_t port, const char* from, int count) {
        platform::net::EnsureEnetInitialized();
        ENetAddress b{};
        enet_address_set_host_ip(&b, from);
        host_ = enet_host_create(&b, static_cast<size_t>(count), 1, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        for (int i = 0; i < count; ++i) enet_host_connect(host_, &a, 1, 0);
        enet_host_flush(host_);
    }
    ~HalfOpenConnects() { enet_host_destroy(host_); }
    HalfOpenConnects(const HalfOpenConnects&) = delete;
    HalfOpenConnects& operator=(const HalfOpenConnects&) = delete;

  private:
    ENetHost* host_ = nullptr;
};

// A call over the service's message limit.
inline platform::net::wire::Bytes Oversized() {
    namespace wire = platform::net::wire;
    wire::Call call;
    call.viewId = 1;
    call.name = "Big";
    call.args.push_back(wire::Bytes(70 * 1024, 7));
    return wire::Encode(call);
}

// A message cut short of its end.
inline platform::net::wire::Bytes Truncated() {
    namespace wire = platform::net::wire;
    wire::Bytes b = wire::Encode(wire::CreateRoom{"a room", {}});
    b.erase(b.end() - std::min<std::ptrdiff_t>(3, std::ssize(b)), b.end());
    return b;
}

}  // namespace nettest
