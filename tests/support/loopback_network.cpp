#include "support/loopback_network.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

namespace test {

namespace wire = platform::net::wire;
using platform::net::ClientTransport;
using platform::net::TransportEvent;

namespace {

// The service closing a peer waits this long for the goodbye to be heard, as the ENet host does.
constexpr double CLOSE_GRACE_SECONDS = 2.0;
// The client's time-out for a silent server until it sets its own.
constexpr double DEFAULT_PEER_TIMEOUT = 8.0;
constexpr double NEVER = std::numeric_limits<double>::infinity();

enum class Kind {
    ConnectRequest,  // client to service
    Accept,          // service to client
    Data,
    Goodbye,     // after everything sent before it; the other side answers with GoodbyeHeard
    GoodbyeNow,  // client to service, at once and unanswered
    GoodbyeHeard,
};

enum Direction { TO_SERVICE = 0, TO_CLIENT = 1 };

struct Packet {
    uint64_t link = 0;
    uint64_t connection = 0;  // the connection of the link it belongs to
    Direction direction = TO_SERVICE;
    Kind kind = Kind::Data;
    bool reliable = true;
    uint8_t channel = 0;
    wire::Bytes bytes;
};

}  // namespace

class LoopbackEndpoint;

struct LoopbackNetwork::Core final : server::Transport {
    enum class ClientState { Connecting, Connected, Leaving, Ended };

    struct Link {
        uint64_t id = 0;
        LinkConditions conditions;
        LoopbackEndpoint* endpoint = nullptr;  // the transport that uses the link now
        bool cut = false;
        double cutAt = 0;
        // Reliable packets that met the cut, in the order they were sent.
        std::deque<Packet> held[2];
        double lastReliableDue[2] = {0, 0};
        // Unreliable packets of a channel keep their order too (ENet sequences them), unless
        // the conditions make one fall behind. By direction * 256 + channel.
        std::map<int, double> lastUnreliableDue;
    };

    // One connection over a link, from the request until both sides have let it go.
    struct Connection {
        uint64_t id = 0;
        uint64_t link = 0;
        LoopbackEndpoint* endpoint = nullptr;  // null once the client's transport is gone
        ClientState client = ClientState::Connecting;
        double connectDeadline = NEVER;
        double clientTimeout = DEFAULT_PEER_TIMEOUT;
        double lastPolled = 0;     // a client that stops polling stops answering, as a dead one
        server::PeerId peer = 0;   // the service's number for it; 0: the service holds none
        bool serviceDone = false;  // the service has let it go (or never had it and never will)
        double closeDeadline = NEVER;
        double serviceGoneAt = NEVER;  // since when the service has not held it
    };

    explicit Core(const LoopbackOptions& o)
        : options(o), random(o.seed), service(*this, log, o.limits) {}

    // The service's side.
    void Send(std::span<const server::PeerId> peers, std::span<const uint8_t> bytes) override {
        for (server::PeerId id : peers) {
            Connection* c = ConnectionOfPeer(id);
            if (!c) continue;
            Packet p{c->link, c->id, TO_CLIENT, Kind::Data, true, 0, {}};
            p.bytes.assign(bytes.begin(), bytes.end());
            Queue(std::move(p));
        }
    }

    void Close(server::PeerId id) override {
        Connection* c = ConnectionOfPeer(id);
        if (!c || c->closeDeadline != NEVER) return;
        c->closeDeadline = now + CLOSE_GRACE_SECONDS;
        Queue({c->link, c->id, TO_CLIENT, Kind::Goodbye, true, 0, {}});
    }

    Connection* ConnectionOfPeer(server::PeerId id) {
        auto it = connectionOfPeer.find(id);
        return it == connectionOfPeer.end() ? nullptr : Find(it->second);
    }
    Connection* Find(uint64_t connection) {
        auto it = connections.find(connection);
        return it == connections.end() ? nullptr : &it->second;
    }

    Link& LinkOf(const platform::Device& device) {
        auto it = linkOfDevice.find(&device);
        if (it != linkOfDevice.end()) return links.at(it->second);
        const uint64_t id = nextLink++;
        Link& link = links[id];
        link.id = id;
        link.conditions = options.conditions;
        linkOfDevice[&device] = id;
        return link;
    }

    static bool IsOpen(ClientState s) { return s != ClientState::Ended; }

    // A number in [0, 1), the same on every machine for the same seed.
    double Draw() { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

    void Queue(Packet p) {
        Link& link = links.at(p.link);
        if (link.cut) {
            // Across a cut a reliable message is sent again until it gets through (or the
            // connection gives up); an unreliable one is lost.
            if (p.reliable) link.held[p.direction].push_back(std::move(p));
            return;
        }
        const LinkConditions& c = link.conditions;
        double due = now + c.latency + (c.jitter > 0 ? Draw() * c.jitter : 0);
        if (p.reliable) {
            // Reliable messages keep their order: none overtakes one sent before it.
            due = std::max(due, link.lastReliableDue[p.direction]);
            link.lastReliableDue[p.direction] = due;
        } else if (p.kind == Kind::Data) {
            if (c.loss > 0 && Draw() < c.loss) return;
            double& last = link.lastUnreliableDue[p.direction * 256 + p.channel];
            due = std::max(due, last);
            last = due;
            if (c.reordering > 0 && Draw() < c.reordering) due += 2 * c.latency + c.jitter + 0.05;
        }
        queue.emplace(std::make_pair(due, nextOrder++), std::move(p));
    }

    uint64_t StartConnection(Link& link, LoopbackEndpoint* endpoint, double connectTimeout) {
        const uint64_t id = nextConnection++;
        Connection& c = connections[id];
        c.id = id;
        c.link = link.id;
        c.endpoint = endpoint;
        c.connectDeadline = now + connectTimeout;
        c.lastPolled = now;
        Queue({link.id, id, TO_SERVICE, Kind::ConnectRequest, true, 0, {}});
        return id;
    }

    void Advance(double seconds);
    void Deliver(Packet p);
    void ToService(Connection& c, Packet& p);
    void ToClient(Connection& c, Packet& p);
    void ServiceLets(Connection& c);
    void ClientEnds(Connection& c);
    void CheckTimeouts();
    void Cut(Link& link);
    void Restore(Link& link);

    LoopbackOptions options;
    platform::Log log;
    std::mt19937_64 random;
    double now = 0;
    std::map<uint64_t, Link> links;
    std::unordered_map<const platform::Device*, uint64_t> linkOfDevice;
    std::map<uint64_t, Connection> connections;
    std::unordered_map<server::PeerId, uint64_t> connectionOfPeer;
    // What is on its way, by when it arrives and then by when it was sent.
    std::map<std::pair<double, uint64_t>, Packet> queue;
    uint64_t nextLink = 1;
    uint64_t nextConnection = 1;
    uint64_t nextOrder = 0;
    server::PeerId nextPeer = 1;
    server::RoomService service;  // last: it goes first, while the rest is still there
};

// A device's client transport on its link: one connection at a time.
class LoopbackEndpoint final : public ClientTransport {
  public:
    using Core = LoopbackNetwork::Core;
    using ClientState = Core::ClientState;

    LoopbackEndpoint(const std::shared_ptr<Core>& core, uint64_t link) : core_(core), link_(link) {
        core->links.at(link).endpoint = this;
    }

    ~LoopbackEndpoint() override {
        DisconnectNow();
        std::shared_ptr<Core> core = core_.lock();
        if (!core) return;
        if (Core::Connection* c = core->Find(connection_)) c->endpoint = nullptr;
        Core::Link& link = core->links.at(link_);
        if (link.endpoint == this) {
            link.endpoint = nullptr;
            // The device may go too: a later one at its address gets a link of its own.
            std::erase_if(core->linkOfDevice,
                          [&](const auto& entry) { return entry.second == link_; });
        }
    }

    ConnectResult Connect(const std::string&, uint16_t, uint32_t timeoutMs) override {
        std::shared_ptr<Core> core = core_.lock();
        if (!core) return ConnectResult::Failed;
        DisconnectNow();
        if (Core::Connection* c = core->Find(connection_)) c->endpoint = nullptr;
        connection_ = core->StartConnection(core->links.at(link_), this, timeoutMs / 1000.0);
        return ConnectResult::Started;
    }

    void SetPeerTimeout(uint32_t timeoutMs) override {
        if (Core::Connection* c = Current()) c->clientTimeout = timeoutMs / 1000.0;
    }

    bool Send(uint8_t channel, std::span<const uint8_t> bytes, bool reliable) override {
        Core::Connection* c = Current();
        if (!c || c->client != ClientState::Connected) return false;
        Packet p{link_, c->id, TO_SERVICE, Kind::Data, reliable, channel, {}};
        p.bytes.assign(bytes.begin(), bytes.end());
        core_.lock()->Queue(std::move(p));
        return true;
    }

    bool Poll(TransportEvent& event) override {
        // Polling is what answers the service, while there is a connection to answer for.
        Core::Connection* c = Current();
        if (c && Core::IsOpen(c->client)) c->lastPolled = core_.lock()->now;
        if (events.empty()) return false;
        event = std::move(events.front());
        events.pop_front();
        return true;
    }

    void Disconnect() override {
        Core::Connection* c = Current();
        if (!c || (c->client != ClientState::Connected && c->client != ClientState::Connecting))
            return;
        c->client = ClientState::Leaving;
        core_.lock()->Queue({link_, c->id, TO_SERVICE, Kind::Goodbye, true, 0, {}});
    }

    void DisconnectNow() override {
        Core::Connection* c = Current();
        if (!c || !Core::IsOpen(c->client)) return;
        c->client = ClientState::Ended;
        core_.lock()->Queue({link_, c->id, TO_SERVICE, Kind::GoodbyeNow, false, 0, {}});
    }

    std::deque<TransportEvent> events;

  private:
    // The connection while the network lives and holds it.
    Core::Connection* Current() {
        std::shared_ptr<Core> core = core_.lock();
        return core ? core->Find(connection_) : nullptr;
    }

    std::weak_ptr<Core> core_;
    uint64_t link_;
    uint64_t connection_ = 0;
};

void LoopbackNetwork::Core::Advance(double seconds) {
    const double target = now + std::max(0.0, seconds);
    // In the order of arrival; what a delivery sends is queued at once and may be due too.
    while (!queue.empty() && queue.begin()->first.first <= target) {
        auto node = queue.extract(queue.begin());
        now = std::max(now, node.key().first);
        Deliver(std::move(node.mapped()));
    }
    now = target;
    service.Tick(now);
    CheckTimeouts();
}

void LoopbackNetwork::Core::Deliver(Packet p) {
    Connection* c = Find(p.connection);
    if (!c) return;  // a connection that is over on both sides
    if (p.direction == TO_SERVICE) {
        ToService(*c, p);
    } else {
        ToClient(*c, p);
    }
}

void LoopbackNetwork::Core::ToService(Connection& c, Packet& p) {
    if (c.serviceDone) return;
    switch (p.kind) {
        case Kind::ConnectRequest:
            if (c.peer != 0) return;
            c.peer = nextPeer++;
            connectionOfPeer[c.peer] = c.id;
            service.Connected(c.peer);
            Queue({c.link, c.id, TO_CLIENT, Kind::Accept, true, 0, {}});
            return;
        case Kind::Data:
            if (c.peer == 0) return;
            if (p.channel != wire::RELIABLE_CHANNEL && p.channel != wire::LATEST_CHANNEL) {
                service.ClosePeer(c.peer, wire::CloseCode::ProtocolError,
                                  "message on an unknown channel");
            } else {
                service.Received(c.peer, p.bytes, now, p.channel == wire::LATEST_CHANNEL);
            }
            return;
        case Kind::Goodbye:
            ServiceLets(c);
            Queue({c.link, c.id, TO_CLIENT, Kind::GoodbyeHeard, true, 0, {}});
            return;
        case Kind::GoodbyeNow:
        case Kind::GoodbyeHeard:
            ServiceLets(c);
            return;
        case Kind::Accept:
            return;
    }
}

void LoopbackNetwork::Core::ToClient(Connection& c, Packet& p) {
    if (!c.endpoint || !IsOpen(c.client)) {
        // A late acceptance of a request the client gave up on: it refuses.
        if (p.kind == Kind::Accept)
            Queue({c.link, c.id, TO_SERVICE, Kind::GoodbyeNow, false, 0, {}});
        return;
    }
    switch (p.kind) {
        case Kind::Accept:
            if (c.client != ClientState::Connecting) return;
            c.client = ClientState::Connected;
            c.endpoint->events.push_back({TransportEvent::Type::Connected, 0, {}});
            return;
        case Kind::Data:
            if (c.client == ClientState::Connecting) return;
            c.endpoint->events.push_back(
                {TransportEvent::Type::Received, p.channel, std::move(p.bytes)});
            return;
        case Kind::Goodbye:
            ClientEnds(c);
            Queue({c.link, c.id, TO_SERVICE, Kind::GoodbyeHeard, true, 0, {}});
            return;
        case Kind::GoodbyeHeard:
            if (c.client == ClientState::Leaving) ClientEnds(c);
            return;
        case Kind::ConnectRequest:
        case Kind::GoodbyeNow:
            return;
    }
}

void LoopbackNetwork::Core::ServiceLets(Connection& c) {
    if (c.serviceDone) return;
    c.serviceDone = true;
    c.serviceGoneAt = now;
    c.closeDeadline = NEVER;
    if (c.peer == 0) return;
    const server::PeerId peer = c.peer;
    connectionOfPeer.erase(peer);
    service.Disconnected(peer, now);
}

void LoopbackNetwork::Core::ClientEnds(Connection& c) {
    c.client = ClientState::Ended;
    if (c.endpoint) c.endpoint->events.push_back({TransportEvent::Type::Disconnected, 0, {}});
}

void LoopbackNetwork::Core::CheckTimeouts() {
    const double serviceTimeout = options.servicePeerTimeoutMs / 1000.0;
    for (auto it = connections.begin(); it != connections.end();) {
        Connection& c = it->second;
        const Link& link = links.at(c.link);
        // The service hears nothing across a cut, nor from a client that no longer polls (or
        // has given the connection up).
        if (!c.serviceDone && c.peer != 0) {
            const double silentSince = link.cut ? std::min(link.cutAt, c.lastPolled) : c.lastPolled;
            if (now - silentSince >= serviceTimeout || now >= c.closeDeadline) ServiceLets(c);
        }
        switch (c.client) {
            case ClientState::Connecting:
                if (now >= c.connectDeadline) ClientEnds(c);
                break;
            case ClientState::Connected:
            case ClientState::Leaving: {
                // Nothing comes back across a cut, nor from a service that has let it go.
                const double since = std::min(link.cut ? link.cutAt : NEVER, c.serviceGoneAt);
                if (now - since >= c.clientTimeout) ClientEnds(c);
                break;
            }
            case ClientState::Ended:
                break;
        }
        // Over on both sides: whatever of it is still on its way is dropped on arrival.
        if (!IsOpen(c.client) && c.serviceDone) {
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

void LoopbackNetwork::Core::Cut(Link& link) {
    if (link.cut) return;
    link.cut = true;
    link.cutAt = now;
    // What is on its way meets the cut; the reliable part waits, in the order it was sent.
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->second.link != link.id) {
            ++it;
            continue;
        }
        if (it->second.reliable) link.held[it->second.direction].push_back(std::move(it->second));
        it = queue.erase(it);
    }
}

void LoopbackNetwork::Core::Restore(Link& link) {
    if (!link.cut) return;
    link.cut = false;
    for (std::deque<Packet>& held : link.held) {
        for (Packet& p : held) Queue(std::move(p));
        held.clear();
    }
}

LoopbackNetwork::LoopbackNetwork(LoopbackOptions options)
    : core_(std::make_shared<Core>(options)) {}

LoopbackNetwork::~LoopbackNetwork() = default;

platform::net::NetworkSettings LoopbackNetwork::Settings() const {
    platform::net::NetworkSettings s;
    std::weak_ptr<Core> core = core_;
    s.makeTransport = [core](platform::Device& device) -> std::unique_ptr<ClientTransport> {
        std::shared_ptr<Core> c = core.lock();
        if (!c) return nullptr;
        return std::make_unique<LoopbackEndpoint>(c, c->LinkOf(device).id);
    };
    return s;
}

std::unique_ptr<ClientTransport> LoopbackNetwork::MakeTransport(platform::Device& device) {
    return std::make_unique<LoopbackEndpoint>(core_, core_->LinkOf(device).id);
}

void LoopbackNetwork::Advance(double seconds) {
    core_->Advance(seconds);
}

double LoopbackNetwork::now() const {
    return core_->now;
}

LinkConditions& LoopbackNetwork::Conditions(platform::Device& link) {
    return core_->LinkOf(link).conditions;
}

void LoopbackNetwork::Cut(platform::Device& device) {
    core_->Cut(core_->LinkOf(device));
}

void LoopbackNetwork::Restore(platform::Device& device) {
    core_->Restore(core_->LinkOf(device));
}

server::RoomService& LoopbackNetwork::service() {
    return core_->service;
}

platform::Log& LoopbackNetwork::log() {
    return core_->log;
}

size_t LoopbackNetwork::ConnectionCount() const {
    return core_->connectionOfPeer.size();
}

}  // namespace test
