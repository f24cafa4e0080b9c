#include "server/server_host.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>
#include <enet/protocol.h>
#include <poll.h>

#include "platform/net/enet_runtime.h"
#include "server/service_stats.h"
#include "server/websocket_listener.h"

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
constexpr const char* ADDRESS_FULL_REASON =
    "Too many connections from your address; try again later.";
// How often the host looks over its slots for connects under way too long and re-measures what
// waits for each peer.
constexpr double SWEEP_SECONDS = 0.25;
// Lines about what the host refuses on its own (connects, oversized messages) are written at
// most this often, with counts.
constexpr double REFUSAL_LOG_SECONDS = 10;

// What an ENet command waiting to be sent to a peer holds: its data and its record.
size_t QueuedBytes(const ENetPeer* peer) {
    size_t total = 0;
    for (const ENetList* list : {&peer->outgoingCommands, &peer->sentReliableCommands}) {
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it)) {
            total += reinterpret_cast<const ENetOutgoingCommand*>(it)->fragmentLength +
                     sizeof(ENetOutgoingCommand);
        }
    }
    return total;
}

std::string AddressText(enet_uint32 host) {
    ENetAddress a{};
    a.host = host;
    char text[64] = {};
    if (enet_address_get_host_ip(&a, text, sizeof text) != 0) return "?";
    return text;
}

// What one datagram asks of the host, read from its ENet header and commands.
struct DatagramLook {
    bool connect = false;       // it asks for a new connection
    enet_uint32 connectId = 0;  // the connection's identity then (as sent)
    size_t oversized = 0;       // the whole size of a fragmented message over the limit, if any
    enet_uint16 peerId = 0;     // the server's slot the sender addresses
};

DatagramLook Look(const uint8_t* data, size_t length) {
    DatagramLook look;
    if (length < sizeof(enet_uint16)) return look;
    enet_uint16 word;
    std::memcpy(&word, data, sizeof word);
    const enet_uint16 header = ENET_NET_TO_HOST_16(word);
    const enet_uint16 flags = header & ENET_PROTOCOL_HEADER_FLAG_MASK;
    look.peerId = header & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return look;  // ENet drops it: no compressor
    size_t at = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    while (at + sizeof(ENetProtocolCommandHeader) <= length) {
        const enet_uint8 command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (command == 0 || command >= ENET_PROTOCOL_COMMAND_COUNT) break;
        const size_t size = enet_protocol_command_size(command);
        if (size == 0 || at + size > length) break;
        ENetProtocol c;
        std::memcpy(&c, data + at, std::min(size, sizeof c));
        size_t payload = 0;
        switch (command) {
            case ENET_PROTOCOL_COMMAND_CONNECT:
                look.connect = true;
                look.connectId = c.connect.connectID;
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                payload = ENET_NET_TO_HOST_16(c.sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                payload = ENET_NET_TO_HOST_16(c.sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = ENET_NET_TO_HOST_16(c.sendUnsequenced.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                payload = ENET_NET_TO_HOST_16(c.sendFragment.dataLength);
                const size_t total = ENET_NET_TO_HOST_32(c.sendFragment.totalLength);
                if (total > ENET_PACKET_LIMIT) look.oversized = std::max(look.oversized, total);
                break;
            }
            default:
                break;
        }
        at += size + payload;
    }
    return look;
}

// The host being serviced on this thread, for ENet's datagram callback (which has no context).
thread_local void* servicing = nullptr;

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct ServerHost::Impl final : Transport, WebSocketListener::Events {
    struct Backlog {
        size_t bytes = 0;  // waiting to be sent to the peer, at most (see Queued)
        bool lagging = false;
    };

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
            if (it == peers.end()) {
                if (ws) ws->Send(id, bytes);
            } else if (enet_peer_send(it->second, 0, packet) == 0) {
                queued = true;
                Queued(id, it->second, bytes.size());
            }
        }
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    size_t HeldBytes() const override { return backlogTotal + (ws ? ws->QueuedBytes() : 0); }
    bool IsWebSocketPeer(PeerId id) const override { return ws && ws->Has(id); }

    // Counts what was queued for a peer: an upper bound until it is measured again. A peer
    // measured over its cap is closed once the service is between messages.
    void Queued(PeerId id, ENetPeer* peer, size_t bytes) {
        Backlog& b = backlog[id];
        const size_t mtu = std::max<size_t>(peer->mtu, 576);
        const size_t added = bytes + (bytes / (mtu / 2) + 1) * sizeof(ENetOutgoingCommand);
        b.bytes += added;
        backlogTotal += added;
        if (b.bytes <= options.maxQueuedBytesPerPeer || b.lagging) return;
        Measure(b, peer);
        if (b.bytes > options.maxQueuedBytesPerPeer) {
            b.lagging = true;
            lagging.push_back(id);
        }
    }

    void Measure(Backlog& b, const ENetPeer* peer) {
        const size_t now = QueuedBytes(peer);
        backlogTotal = backlogTotal - b.bytes + now;
        b.bytes = now;
    }

    // Closes, with their reasons, the peers found reading too slowly or sending messages over
    // ENet's limit. Done between the service's messages, never inside one.
    void CloseOffenders() {
        for (size_t i = 0; i < lagging.size(); ++i) {
            // Over WebSocket the reason goes first, not after what the peer did not read.
            if (ws) ws->DropQueued(lagging[i]);
            service.ClosePeer(lagging[i], wire::CloseCode::Flood,
                              "more than " + std::to_string(options.maxQueuedBytesPerPeer) +
                                  " bytes wait to be sent to it: it reads too slowly");
        }
        lagging.clear();
        for (const auto& [id, size] : oversized) {
            service.ClosePeer(id, wire::CloseCode::ProtocolError,
                              "message of " + std::to_string(size) + " bytes: over the limit of " +
                                  std::to_string(wire::MAX_MESSAGE_BYTES));
        }
        oversized.clear();
    }

    // A peer record is gone: what was counted for it goes too.
    void Forget(PeerId id, const ENetPeer* peer) {
        if (auto b = backlog.find(id); b != backlog.end()) {
            backlogTotal -= b->second.bytes;
            backlog.erase(b);
        }
        if (auto a = perAddress.find(peer->address.host); a != perAddress.end()) {
            if (--a->second <= 0) perAddress.erase(a);
        }
    }

    // Sees every datagram before ENet does: a connect from an address with as many under way
    // as it may is not answered, and a fragment of a message over ENet's limit (which ENet would
    // drop without a word, leaving its sender to time out) closes its sender with a reason.
    int Intercept(ENetHost* h) {
        const DatagramLook look = Look(h->receivedData, h->receivedDataLength);
        const ENetAddress& from = h->receivedAddress;
        if (look.connect && look.peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            int pending = 0;
            for (ENetPeer* p = h->peers; p < h->peers + h->peerCount; ++p) {
                if (p->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                    p->address.host != from.host)
                    continue;
                if (p->address.port == from.port && p->connectID == look.connectId) {
                    return 0;  // a resend of one under way: ENet knows it
                }
                ++pending;
            }
            if (pending >= options.maxPendingPerAddress) {
                CountRefusal(refusedConnects, from.host);
                return 1;
            }
            return 0;
        }
        if (look.oversized == 0 || look.peerId >= h->peerCount) return 0;
        ENetPeer* p = &h->peers[look.peerId];
        if (p->address.host != from.host || p->address.port != from.port) return 0;
        const PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(p->data));
        if (id != 0 && peers.count(id) && !oversized.count(id)) oversized[id] = look.oversized;
        return 1;  // ENet refuses it anyway; the sender is closed
    }

    // Counts a connect refused by the host and says so, at most once in a while.
    struct RefusalCount {
        int count = 0;
        double lastLogged = -1e9;
        enet_uint32 lastAddress = 0;
    };
    void CountRefusal(RefusalCount& r, enet_uint32 address) {
        ++r.count;
        r.lastAddress = address;
    }
    void ReportRefusals(double now) {
        if (refusedConnects.count == 0 || now - refusedConnects.lastLogged < REFUSAL_LOG_SECONDS)
            return;
        log.Warning("connects not answered: " + std::to_string(refusedConnects.count) + " beyond " +
                    std::to_string(options.maxPendingPerAddress) +
                    " under way from one address (the last from " +
                    AddressText(refusedConnects.lastAddress) + ")");
        refusedConnects.count = 0;
        refusedConnects.lastLogged = now;
    }

    // Drops the connects that were asked for and never confirmed in time, and measures again
    // what waits for each peer (acknowledged data has gone meanwhile).
    void Sweep(double now) {
        if (now < nextSweep) return;
        nextSweep = now + SWEEP_SECONDS;
        pendingSince.resize(host->peerCount, 0);
        pendingConnect.resize(host->peerCount, 0);
        int dropped = 0;
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* p = &host->peers[i];
            if (p->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
                pendingSince[i] = 0;
                continue;
            }
            if (pendingSince[i] == 0 || pendingConnect[i] != p->connectID) {
                pendingSince[i] = now;
                pendingConnect[i] = p->connectID;
            } else if (now - pendingSince[i] > options.pendingTimeoutMs / 1000.0) {
                enet_peer_reset(p);
                pendingSince[i] = 0;
                ++dropped;
            }
        }
        droppedPending += dropped;
        if (droppedPending > 0 && now - pendingLogged >= REFUSAL_LOG_SECONDS) {
            log.Warning("dropped " + std::to_string(droppedPending) +
                        " connects not confirmed within " +
                        std::to_string(options.pendingTimeoutMs) + " ms");
            droppedPending = 0;
            pendingLogged = now;
        }
        for (auto& [id, b] : backlog) {
            auto it = peers.find(id);
            if (it != peers.end()) Measure(b, it->second);
        }
        ReportRefusals(now);
    }

    // Unreliable and sequenced on the latest-value channel: a delivery that falls behind a newer
    // one is dropped, a lost one is not sent again.
    void SendLatest(std::span<const PeerId> to, std::span<const uint8_t> bytes) override {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), 0);
        if (!packet) return;
        for (PeerId id : to) {
            auto it = peers.find(id);
            if (it == peers.end()) {
                if (ws) ws->Send(id, bytes);  // a WebSocket peer: reliable, in order
                continue;
            }
            // A peer with one channel would not take it there; it gets it the safe way.
            const uint8_t channel = it->second->channelCount > wire::LATEST_CHANNEL
                                        ? wire::LATEST_CHANNEL
                                        : wire::RELIABLE_CHANNEL;
            if (channel == wire::RELIABLE_CHANNEL) {
                PeerId one[] = {id};
                Send(one, bytes);
            } else if (enet_peer_send(it->second, channel, packet) == 0) {
                queued = true;
                Queued(id, it->second, bytes.size());
            }
        }
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void Close(PeerId id) override {
        auto it = peers.find(id);
        if (it == peers.end()) {
            if (ws) ws->Close(id);
            return;
        }
        enet_peer_disconnect_later(it->second, 0);
        queued = true;
        closing.push_back({id, Now() + CLOSE_GRACE_SECONDS});
    }

    void HandleEvent(const ENetEvent& ev, double now) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (static_cast<int>(AllPeers()) >= options.maxPeers) {
                    Refuse(ev.peer, now);
                    break;
                }
                int& fromAddress = perAddress[ev.peer->address.host];
                if (fromAddress >= options.maxPeersPerAddress) {
                    Refuse(ev.peer, now, ADDRESS_FULL_REASON);
                    break;
                }
                ++fromAddress;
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
                Forget(id, ev.peer);
                peers.erase(id);
                std::erase_if(closing, [&](const Closing& c) { return c.id == id; });
                service.Disconnected(id, now);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    size_t AllPeers() const { return peers.size() + (ws ? ws->ConnectionCount() : 0); }

    // A WebSocket connection is held to the same limits as an ENet one, and its id comes from
    // the same counter, so the room service cannot tell them apart.
    PeerId Opened(uint32_t address, wire::Bytes& refusal) override {
        const char* reason = nullptr;
        if (static_cast<int>(AllPeers()) >= options.maxPeers) {
            reason = SERVER_FULL_REASON;
        } else if (perAddress[address] >= options.maxPeersPerAddress) {
            reason = ADDRESS_FULL_REASON;
        }
        if (reason) {
            if (perAddress[address] == 0) perAddress.erase(address);
            refusal = wire::Encode(wire::Closing{wire::CloseCode::ServerFull, reason});
            return 0;
        }
        ++perAddress[address];
        const PeerId id = nextId++;
        service.Connected(id);
        return id;
    }
    void Message(PeerId id, std::span<const uint8_t> bytes) override {
        service.Received(id, bytes, Now());
        ++received;
        CloseOffenders();
    }
    void Malformed(PeerId id, const std::string& reason) override {
        service.ClosePeer(id, wire::CloseCode::ProtocolError, reason);
    }
    void Lagging(PeerId id) override { lagging.push_back(id); }
    void Closed(PeerId id, uint32_t address) override {
        if (auto a = perAddress.find(address); a != perAddress.end() && --a->second <= 0) {
            perAddress.erase(a);
        }
        service.Disconnected(id, Now());
    }

    // Waits up to timeoutMs for a datagram or for anything on the WebSocket sockets.
    void Wait(int timeoutMs) {
        if (!ws) {
            enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
            enet_socket_wait(host->socket, &condition, static_cast<enet_uint32>(timeoutMs));
            return;
        }
        if (ws->HasOutput()) return;
        pollFds.clear();
        pollFds.push_back({static_cast<int>(host->socket), POLLIN, 0});
        ws->AddPollFds(pollFds);
        ::poll(pollFds.data(), pollFds.size(), timeoutMs);
    }

    // A connection over the limit: told so and closed, never seen by the room service.
    void Refuse(ENetPeer* peer, double now, const char* reason = SERVER_FULL_REASON) {
        peer->data = nullptr;
        const wire::Bytes bytes = wire::Encode(wire::Closing{wire::CloseCode::ServerFull, reason});
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
        enet_peer_disconnect_later(peer, 0);
        queued = true;
        refused.push_back({peer, now + CLOSE_GRACE_SECONDS});
        if (reason == ADDRESS_FULL_REASON) {
            ++refusedFromAddress;
            if (now - addressFullLogged >= REFUSAL_LOG_SECONDS) {
                log.Warning("a connection from " + AddressText(peer->address.host) +
                            " is refused: it has " + std::to_string(options.maxPeersPerAddress) +
                            " already (" + std::to_string(refusedFromAddress) +
                            " refused so in the last " +
                            std::to_string(static_cast<long>(REFUSAL_LOG_SECONDS)) + " s)");
                refusedFromAddress = 0;
                addressFullLogged = now;
            }
        } else if (!fullReported) {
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
        if (fullReported && static_cast<int>(AllPeers()) < options.maxPeers) {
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
            Forget(id, it->second);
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
    std::unique_ptr<WebSocketListener> ws;  // when the options ask for one
    std::vector<pollfd> pollFds;
    std::vector<Closing> closing;
    std::vector<Refused> refused;
    bool fullReported = false;                        // the log has said the service is full
    std::unordered_map<enet_uint32, int> perAddress;  // connections served, by address
    std::unordered_map<PeerId, Backlog> backlog;
    size_t backlogTotal = 0;
    std::vector<PeerId> lagging;                   // over their cap, to be closed
    std::unordered_map<PeerId, size_t> oversized;  // sent a message over ENet's limit
    std::vector<double> pendingSince;              // by slot: when its connect was first seen
    std::vector<enet_uint32> pendingConnect;       // by slot: the connect seen then
    double nextSweep = 0;
    int droppedPending = 0;
    double pendingLogged = -1e9;
    int refusedFromAddress = 0;
    double addressFullLogged = -1e9;
    RefusalCount refusedConnects;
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
        stats.connections.store(AllPeers(), r);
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
    impl_->options.maxPeersPerAddress = std::max(1, impl_->options.maxPeersPerAddress);
    impl_->options.maxPendingPerAddress = std::max(1, impl_->options.maxPendingPerAddress);
    impl_->host->intercept = [](ENetHost* h, ENetEvent*) {
        return servicing ? static_cast<Impl*>(servicing)->Intercept(h) : 0;
    };
    if (impl_->options.wsPort >= 0) {
        WebSocketOptions wo;
        wo.bind = impl_->options.bind;
        wo.port = static_cast<uint16_t>(impl_->options.wsPort);
        wo.origin = impl_->options.wsOrigin;
        wo.maxQueuedBytes = impl_->options.maxQueuedBytesPerPeer;
        wo.maxPendingPerAddress = impl_->options.maxPendingPerAddress;
        wo.pendingTimeoutMs = impl_->options.pendingTimeoutMs;
        wo.peerTimeoutMs = impl_->options.peerTimeoutMs;
        impl_->ws = std::make_unique<WebSocketListener>(wo, *impl_, impl_->log);
        if (!impl_->ws->Start(error)) {
            impl_->ws.reset();
            return false;
        }
    }
    return true;
}

uint16_t ServerHost::wsPort() const {
    return impl_->ws ? impl_->ws->port() : 0;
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
    if (timeoutMs > 0 && !impl_->queued) impl_->Wait(timeoutMs);
    double now = Now();

    void* const outer = servicing;
    servicing = impl_.get();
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
            impl_->CloseOffenders();
            r = enet_host_check_events(host, &ev);
        }
        impl_->CloseOffenders();
        if (impl_->received > 0) impl_->pending.push_back({readAt, impl_->received});
        if (!handled && host->totalReceivedPackets == before) break;
    }
    servicing = outer;
    impl_->service.Tick(now);
    if (impl_->ws) {
        // The WebSocket side, like one ENet batch, once the service knows the time (a peer's
        // time to say Hello counts from it).
        impl_->received = 0;
        const double readAt = Now();
        impl_->ws->Service();
        if (impl_->received > 0) impl_->pending.push_back({readAt, impl_->received});
    }
    impl_->CloseOffenders();
    impl_->ForceClosed(now);
    impl_->Sweep(now);
    if (impl_->queued) {
        impl_->queued = false;
        enet_host_flush(host);
    }
    if (impl_->ws && impl_->ws->HasOutput()) impl_->ws->Service();  // what this call queued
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
    while (impl_->AllPeers() > 0 && Now() < end) Service(10);
    if (impl_->ws) impl_->ws->CloseAll();
    for (auto& [id, peer] : impl_->peers) {
        peer->data = nullptr;
        enet_peer_reset(peer);
    }
    impl_->peers.clear();
    impl_->backlog.clear();
    impl_->backlogTotal = 0;
    impl_->perAddress.clear();
    impl_->closing.clear();
    for (const Impl::Refused& r : impl_->refused) enet_peer_reset(r.peer);
    impl_->refused.clear();
    enet_host_flush(impl_->host);
}

RoomService& ServerHost::service() {
    return impl_->service;
}

size_t ServerHost::ConnectionCount() const {
    return impl_->AllPeers();
}

ServerHost::Traffic ServerHost::traffic() const {
    if (!impl_->host) return {};
    return {impl_->host->totalSentPackets, impl_->host->totalReceivedPackets};
}

}  // namespace server
