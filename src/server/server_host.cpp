#include "server/server_host.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>

#include "platform/net/enet_runtime.h"
#include "server/service_stats.h"

namespace server {

namespace {

// ENet refuses to reassemble anything larger; between MAX_MESSAGE_BYTES and this the service
// sees the message and closes its sender.
constexpr size_t ENET_PACKET_LIMIT = 256 * 1024;
constexpr double CLOSE_GRACE_SECONDS = 2.0;
// Service makes at most this many ENet service calls (each reads up to 256 datagrams) before it
// ticks the room service, so a stream of datagrams cannot hold back the lobby's room lists.
constexpr int MAX_BATCHES_PER_SERVICE = 16;
// Socket buffers of the server's one socket. ENet asks for 256 KiB, which thousands of peers fill
// in a few milliseconds (each small datagram costs the kernel about a kilobyte of buffer); a
// datagram dropped there comes back only with ENet's resend, hundreds of milliseconds later. The
// kernel caps the request at its limit (net.core.rmem_max / wmem_max).
constexpr int SOCKET_BUFFER_BYTES = 8 * 1024 * 1024;
// Peer slots beyond maxPeers, for telling connections over the limit that the service is full.
constexpr int SPARE_PEER_SLOTS = 4;
// ENet's most peers per host.
constexpr int ENET_MAX_PEERS = 4095;
constexpr const char* SERVER_FULL_REASON = "The room service is full; try again later.";

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct ServerHost::Impl final : Transport {
    Impl(ServerOptions o, platform::Log& l)
        : options(std::move(o)), log(l), service(*this, l, options.limits) {}

    ~Impl() override {
        if (host) enet_host_destroy(host);
    }

    void Send(std::span<const PeerId> to, std::span<const uint8_t> bytes) override {
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (!packet) return;
        // One packet for all recipients: ENet counts its references and frees it once sent.
        for (PeerId id : to) {
            auto it = peers.find(id);
            if (it != peers.end() && enet_peer_send(it->second, 0, packet) == 0) queued = true;
        }
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    // Unreliable and sequenced on the latest-value channel: a delivery that falls behind a newer
    // one is dropped, a lost one is not sent again.
    void SendLatest(std::span<const PeerId> to, std::span<const uint8_t> bytes) override {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), 0);
        if (!packet) return;
        for (PeerId id : to) {
            auto it = peers.find(id);
            if (it == peers.end()) continue;
            // A peer with one channel would not take it there; it gets it the safe way.
            const uint8_t channel = it->second->channelCount > wire::LATEST_CHANNEL
                                        ? wire::LATEST_CHANNEL
                                        : wire::RELIABLE_CHANNEL;
            if (channel == wire::RELIABLE_CHANNEL) {
                PeerId one[] = {id};
                Send(one, bytes);
            } else if (enet_peer_send(it->second, channel, packet) == 0) {
                queued = true;
            }
        }
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void Close(PeerId id) override {
        auto it = peers.find(id);
        if (it == peers.end()) return;
        enet_peer_disconnect_later(it->second, 0);
        queued = true;
        closing.push_back({id, Now() + CLOSE_GRACE_SECONDS});
    }

    void HandleEvent(const ENetEvent& ev, double now) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (static_cast<int>(peers.size()) >= options.maxPeers) {
                    Refuse(ev.peer, now);
                    break;
                }
                PeerId id = nextId++;
                ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                peers[id] = ev.peer;
                uint32_t t = options.peerTimeoutMs;
                enet_peer_timeout(ev.peer, 0, t / 2, t);
                enet_peer_ping_interval(ev.peer,
                                        std::max<uint32_t>(50, std::min<uint32_t>(500, t / 4)));
                service.Connected(id);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(ev.peer->data));
                if (ev.channelID != wire::RELIABLE_CHANNEL &&
                    ev.channelID != wire::LATEST_CHANNEL) {
                    service.ClosePeer(id, wire::CloseCode::ProtocolError,
                                      "message on an unknown channel");
                } else {
                    service.Received(id, {ev.packet->data, ev.packet->dataLength}, now,
                                     ev.channelID == wire::LATEST_CHANNEL);
                    ++received;
                }
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                std::erase_if(refused, [&](const Refused& r) { return r.peer == ev.peer; });
                PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(ev.peer->data));
                ev.peer->data = nullptr;
                if (id == 0) break;
                peers.erase(id);
                std::erase_if(closing, [&](const Closing& c) { return c.id == id; });
                service.Disconnected(id, now);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    // A connection over the limit: told so and closed, never seen by the room service.
    void Refuse(ENetPeer* peer, double now) {
        peer->data = nullptr;
        const wire::Bytes bytes =
            wire::Encode(wire::Closing{wire::CloseCode::ServerFull, SERVER_FULL_REASON});
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
        enet_peer_disconnect_later(peer, 0);
        queued = true;
        refused.push_back({peer, now + CLOSE_GRACE_SECONDS});
        if (!fullReported) {
            fullReported = true;
            log.Warning("the room service holds " + std::to_string(options.maxPeers) +
                        " connections, as many as it may; further ones are told it is full");
        }
    }

    void ForceClosed(double now) {
        for (size_t i = 0; i < refused.size();) {
            if (refused[i].deadline > now) {
                ++i;
                continue;
            }
            enet_peer_reset(refused[i].peer);
            refused.erase(refused.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (fullReported && static_cast<int>(peers.size()) < options.maxPeers) {
            fullReported = false;  // said again the next time it fills up
        }
        for (size_t i = 0; i < closing.size();) {
            if (closing[i].deadline > now) {
                ++i;
                continue;
            }
            PeerId id = closing[i].id;
            closing.erase(closing.begin() + static_cast<std::ptrdiff_t>(i));
            auto it = peers.find(id);
            if (it == peers.end()) continue;
            it->second->data = nullptr;
            enet_peer_reset(it->second);
            peers.erase(it);
            service.Disconnected(id, now);
        }
    }

    struct Closing {
        PeerId id;
        double deadline;
    };
    struct Refused {
        ENetPeer* peer;
        double deadline;
    };

    ServerOptions options;
    platform::Log& log;
    RoomService service;
    ENetHost* host = nullptr;
    std::unordered_map<PeerId, ENetPeer*> peers;
    std::vector<Closing> closing;
    std::vector<Refused> refused;
    bool fullReported = false;  // the log has said the service is full
    PeerId nextId = 1;
    bool queued = false;  // something waits to go out since the last flush

    // Messages read by an ENet service call whose answers have not gone out yet, and when.
    struct Pending {
        double readAt;
        uint64_t count;
    };
    std::vector<Pending> pending;
    uint64_t received = 0;  // messages handed to the service by the current batch
    HostStats stats;
    double nextGauges = 0;
    double nextDrops = 0;
    double drainUntil = -1;  // when draining: the time the rest are closed

    // The answers of every pending message have gone out at now.
    void Sent(double now) {
        for (const Pending& p : pending) stats.RecordLatency(now - p.readAt, p.count);
        pending.clear();
    }
    void Publish(double now) {
        constexpr auto r = std::memory_order_relaxed;
        const ServiceCounters& c = service.counters();
        stats.callsIn.store(c.callsIn, r);
        stats.deliveriesOut.store(c.deliveriesOut, r);
        stats.datagramsIn.store(host->totalReceivedPackets, r);
        stats.datagramsOut.store(host->totalSentPackets, r);
        if (now < nextGauges) return;
        nextGauges = now + 0.1;
        stats.rooms.store(service.RoomCount(), r);
        stats.members.store(service.MemberCount(), r);
        stats.connections.store(peers.size(), r);
        stats.draining.store(service.draining(), r);
        if (now < nextDrops) return;
        nextDrops = now + 1.0;
        ENetAddress a{};
        if (enet_socket_get_address(host->socket, &a) == 0) {
            stats.socketDrops.store(ReadSocketDrops(a.port), r);
        }
    }
};

ServerHost::ServerHost(ServerOptions options, platform::Log& log)
    : impl_(std::make_unique<Impl>(std::move(options), log)) {}

ServerHost::~ServerHost() = default;

bool ServerHost::Start(std::string& error) {
    platform::net::EnsureEnetInitialized();
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, impl_->options.bind.c_str()) != 0) {
        error = "not an address to bind: " + impl_->options.bind;
        return false;
    }
    address.port = impl_->options.port;
    impl_->options.maxPeers =
        std::clamp(impl_->options.maxPeers, 1, ENET_MAX_PEERS - SPARE_PEER_SLOTS);
    impl_->host =
        enet_host_create(&address, static_cast<size_t>(impl_->options.maxPeers + SPARE_PEER_SLOTS),
                         wire::CHANNEL_COUNT, 0, 0);
    if (!impl_->host) {
        error = "could not listen on " + impl_->options.bind + ":" +
                std::to_string(impl_->options.port);
        return false;
    }
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_RCVBUF, SOCKET_BUFFER_BYTES);
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_SNDBUF, SOCKET_BUFFER_BYTES);
    impl_->host->maximumPacketSize = ENET_PACKET_LIMIT;
    impl_->host->maximumWaitingData = 4 * ENET_PACKET_LIMIT;
    return true;
}

uint16_t ServerHost::port() const {
    if (!impl_->host) return 0;
    ENetAddress a{};
    if (enet_socket_get_address(impl_->host->socket, &a) != 0) return impl_->options.port;
    return a.port;
}

void ServerHost::Service(int timeoutMs) {
    ENetHost* host = impl_->host;
    if (!host) return;
    // Each enet_host_service call passes over every peer slot of the host (4,095 here) twice:
    // first sending what is queued, then, after reading up to a batch of datagrams, sending their
    // acknowledgements; waiting inside it costs two passes more. So the wait is done here on the
    // socket (and only when nothing waits to go out), the events of a call are drained without
    // further calls, and the next call's first pass sends what they queued. The calls go on while
    // datagrams come in, as long as the cap allows.
    if (timeoutMs > 0 && !impl_->queued) {
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        enet_socket_wait(host->socket, &condition, static_cast<enet_uint32>(timeoutMs));
    }
    double now = Now();
    for (int batch = 0; batch < MAX_BATCHES_PER_SERVICE; ++batch) {
        enet_uint32 before = host->totalReceivedPackets;
        ENetEvent ev;
        int r = enet_host_service(host, &ev, 0);
        impl_->queued = false;  // its passes have sent everything queued before it
        const double readAt = Now();
        impl_->Sent(readAt);
        bool handled = r > 0;
        impl_->received = 0;
        while (r > 0) {
            impl_->HandleEvent(ev, now);
            r = enet_host_check_events(host, &ev);
        }
        if (impl_->received > 0) impl_->pending.push_back({readAt, impl_->received});
        if (!handled && host->totalReceivedPackets == before) break;
    }
    impl_->service.Tick(now);
    impl_->ForceClosed(now);
    if (impl_->queued) {
        impl_->queued = false;
        enet_host_flush(host);
    }
    now = Now();
    impl_->Sent(now);
    impl_->Publish(now);
}

void ServerHost::BeginDrain(double seconds, const std::string& notice) {
    if (impl_->service.draining()) return;
    impl_->service.Drain(notice);
    impl_->drainUntil = Now() + seconds;
    impl_->stats.draining.store(true, std::memory_order_relaxed);
}

bool ServerHost::Drained() const {
    if (!impl_->service.draining()) return false;
    return impl_->service.RoomCount() == 0 || Now() >= impl_->drainUntil;
}

const HostStats& ServerHost::stats() const {
    return impl_->stats;
}

void ServerHost::Run(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) Service(5);
    Stop();
}

void ServerHost::Stop() {
    if (!impl_->host) return;
    impl_->service.Shutdown();
    double end = Now() + 1.0;
    while (!impl_->peers.empty() && Now() < end) Service(10);
    for (auto& [id, peer] : impl_->peers) {
        peer->data = nullptr;
        enet_peer_reset(peer);
    }
    impl_->peers.clear();
    impl_->closing.clear();
    for (const Impl::Refused& r : impl_->refused) enet_peer_reset(r.peer);
    impl_->refused.clear();
    enet_host_flush(impl_->host);
}

RoomService& ServerHost::service() {
    return impl_->service;
}

size_t ServerHost::ConnectionCount() const {
    return impl_->peers.size();
}

ServerHost::Traffic ServerHost::traffic() const {
    if (!impl_->host) return {};
    return {impl_->host->totalSentPackets, impl_->host->totalReceivedPackets};
}

}  // namespace server
