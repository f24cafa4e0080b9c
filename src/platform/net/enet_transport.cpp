/*
 * Carries a client's messages over UDP with ENet, behind the ClientTransport interface.
 * MakeEnetTransport starts the library and opens the host, which the transport then owns and
 * destroys. Connect sets the one peer, Send queues packets to it, and Poll runs the host and turns
 * its events into TransportEvents, so a caller has to keep polling to hear anything.
 */
#include <enet/enet.h>

#include "platform/net/client_transport.h"
#include "platform/net/enet_runtime.h"

namespace platform::net {

namespace {

// One ENet host with at most one peer, the server.
class EnetTransport final : public ClientTransport {
  public:
    explicit EnetTransport(ENetHost* host) : host_(host) {}

    ~EnetTransport() override {
        // Leaving without waiting: the server hears the goodbye at once.
        DisconnectNow();
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }

    ConnectResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override {
        ENetAddress address{};
        // A numeric address is tried first, as it needs no name lookup; only then is the host name
        // resolved.
        if (enet_address_set_host_ip(&address, host.c_str()) != 0 &&
            enet_address_set_host(&address, host.c_str()) != 0) {
            return ConnectResult::UnknownHost;
        }
        address.port = port;
        peer_ = enet_host_connect(host_, &address, wire::CHANNEL_COUNT, wire::PROTOCOL_VERSION);
        if (!peer_) return ConnectResult::Failed;
        // With minimum and maximum equal the attempt ends by timeoutMs; the 0 keeps ENet's default
        // retry limit.
        enet_peer_timeout(peer_, 0, timeoutMs, timeoutMs);
        return ConnectResult::Started;
    }

    void SetPeerTimeout(uint32_t timeoutMs) override {
        // ENet may give up from half the time on if its resends have backed off far enough, and
        // does so at the full time: 10000 gives 5000 and 10000.
        if (peer_) enet_peer_timeout(peer_, 0, timeoutMs / 2, timeoutMs);
    }

    bool Send(uint8_t channel, std::span<const uint8_t> bytes, bool reliable) override {
        if (!peer_ || channel >= host_->channelLimit) return false;
        // Without the reliable flag ENet sends a packet unreliable and sequenced: one that
        // arrives after a newer one on its channel is dropped.
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return false;
        if (enet_peer_send(peer_, channel, packet) != 0) {
            // ENet takes over the packet only when the send succeeds; after a failure it is still
            // ours to free.
            enet_packet_destroy(packet);
            return false;
        }
        enet_host_flush(host_);
        return true;
    }

    bool Poll(TransportEvent& out) override {
        ENetEvent ev;
        // A timeout of 0 keeps this from waiting; an event that is ignored leads on to the next
        // one.
        while (enet_host_service(host_, &ev, 0) > 0) {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    out = {TransportEvent::Type::Connected, 0, {}};
                    return true;
                case ENET_EVENT_TYPE_RECEIVE:
                    out.type = TransportEvent::Type::Received;
                    out.channel = ev.channelID;
                    out.bytes.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                    enet_packet_destroy(ev.packet);
                    return true;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (ev.peer != peer_) break;  // an earlier connection, already dropped
                    peer_ = nullptr;
                    out = {TransportEvent::Type::Disconnected, 0, {}};
                    return true;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
        return false;
    }

    void Disconnect() override {
        if (!peer_) return;
        // peer_ stays set until ENet reports the disconnect, which Poll then passes on.
        enet_peer_disconnect(peer_, 0);
        enet_host_flush(host_);
    }

    void DisconnectNow() override {
        if (!peer_) return;
        enet_peer_disconnect_now(peer_, 0);
        // ENet raises no event for this kind of disconnect, so the peer is forgotten here.
        peer_ = nullptr;
    }

  private:
    ENetHost* host_;
    ENetPeer* peer_ = nullptr;
};

}  // namespace

std::unique_ptr<ClientTransport> MakeEnetTransport(std::string& error) {
    EnsureEnetInitialized();
    ENetHost* host = enet_host_create(nullptr, 1, wire::CHANNEL_COUNT, 0, 0);
    if (!host) {
        error = "Could not open a network socket";
        return nullptr;
    }
    host->maximumPacketSize = wire::MAX_MESSAGE_BYTES;
    return std::make_unique<EnetTransport>(host);
}

}  // namespace platform::net
