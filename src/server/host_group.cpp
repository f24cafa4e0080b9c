/*
 * Runs several room hosts and one lobby front in one process, each on a thread of its own. Start
 * binds them all on the caller's thread, gives them a shared directory and ticket book, and only
 * then starts the threads. From there the loops follow flags set by other threads: stop_ ends
 * them, drain_ makes each thread drain the ServerHost it serves. A host that throws leaves the
 * directory, keeps its last figures and drops its ServerHost while the others go on. Stop joins
 * the threads before it frees what they use.
 */
#include "server/host_group.h"

#include <exception>
#include <stdexcept>

namespace server {

namespace {
constexpr const char* HOST_FAILED_REASON =
    "The room host that held this room failed; the room is closed.";
// Milliseconds a serving thread waits for traffic before it looks at its stop flag again.
constexpr int SERVICE_WAIT_MS = 5;
}  // namespace

HostGroup::HostGroup(std::function<void(const platform::LogEntry&)> sink)
    : sink_(std::move(sink)) {}

HostGroup::~HostGroup() {
    Stop();
}

void HostGroup::AttachLog(platform::Log& log, const std::string& who) {
    // The logs of this group share logMutex_, so its threads never call sink_ at the same time.
    // With an empty sink_ the entry is dropped.
    log.AddSink([this, who](const platform::LogEntry& e) {
        if (!sink_) return;
        std::lock_guard lock(logMutex_);
        sink_({e.level, who + e.text});
    });
}

void HostGroup::UseDirectory(RoomDirectory* directory, TicketStore* tickets,
                             const std::string& node) {
    // Null goes back to the directory in memory. Start copies this pointer into each role, which
    // is why it has to be set before.
    directory_ = directory ? directory : &localDirectory_;
    tickets_.Share(tickets, node);
}

bool HostGroup::Start(const ServerOptions& options, int hosts, std::string& error,
                      const std::string& advertisedHost) {
    if (front_) {
        error = "the room service is already running";
        return false;
    }
    if (hosts < 1) {
        error = "a group needs at least one room host";
        return false;
    }
    // The front takes port and host i takes port + 1 + i. With 4 hosts, 65531 ends at 65535 and
    // passes; 65532 is refused, as the cast to uint16_t below would wrap its last port to 0.
    if (options.port != 0 && options.port + hosts > 65535) {
        error = "the ports after " + std::to_string(options.port) + " run out";
        return false;
    }
    stop_.store(false);
    if (options.wsPort > 0 && options.wsPort + hosts > 65535) {
        error = "the WebSocket ports after " + std::to_string(options.wsPort) + " run out";
        return false;
    }
    std::vector<uint16_t> ports, wsPorts;
    for (int i = 0; i < hosts; ++i) {
        auto slot = std::make_unique<Slot>(i);
        AttachLog(slot->log, "room host " + std::to_string(i) + ": ");
        ServerOptions o = options;
        o.port = options.port == 0 ? 0 : static_cast<uint16_t>(options.port + 1 + i);
        // A wsPort of 0 stays 0 in the copy, so each host gets a free port; a negative one means
        // no WebSocket port.
        if (options.wsPort > 0) o.wsPort = options.wsPort + 1 + i;
        slot->host = std::make_unique<ServerHost>(o, slot->log);
        if (!slot->host->Start(error)) {
            // No thread runs yet, so dropping the slots is all the undoing that is needed.
            hosts_.clear();
            return false;
        }
        // Read back because the port asked for may be 0. The copy in the slot lets hostPort answer
        // even after a failed host is reset.
        slot->port = slot->host->port();
        ports.push_back(slot->port);
        if (options.wsPort >= 0) wsPorts.push_back(slot->host->wsPort());
        GroupRole role;
        role.directory = directory_;
        role.tickets = &tickets_;
        role.host = i;
        slot->host->service().JoinGroup(role);
        hosts_.push_back(std::move(slot));
    }
    AttachLog(frontLog_, "lobby front: ");
    front_ = std::make_unique<ServerHost>(options, frontLog_);
    if (!front_->Start(error)) {
        front_.reset();
        hosts_.clear();
        return false;
    }
    frontPort_ = front_->port();
    GroupRole role;
    role.directory = directory_;
    role.tickets = &tickets_;
    role.hostPorts = ports;
    role.hostWsPorts = wsPorts;
    role.advertisedHost = advertisedHost;
    // Another machine's host is alive as long as the directory knows it.
    role.hostAlive = [this](int host) { return host >= hostCount() || HostAlive(host); };
    front_->service().JoinGroup(role);
    // Threads start last: hosts_ is complete by now and stays as it is until they are joined, so
    // they read it without a lock.
    for (auto& slot : hosts_) {
        Slot* s = slot.get();
        s->thread = std::thread([this, s] { ServeHost(*s); });
    }
    frontThread_ = std::thread([this] { ServeFront(); });
    return true;
}

void HostGroup::ServeHost(Slot& s) {
    try {
        while (!stop_.load(std::memory_order_relaxed)) {
            // exchange clears the flag as it reads it, so one InjectFault throws once.
            if (s.fault.exchange(false)) throw std::runtime_error("a fault injected by a test");
            s.host->Service(SERVICE_WAIT_MS);
            FollowDrain(*s.host);
            if (s.host->Drained()) s.drained.store(true);
        }
        s.host->Stop();
        return;
    } catch (const std::exception& e) {
        s.log.Error(std::string("failed: ") + e.what() + "; its rooms are closed");
    } catch (...) {
        s.log.Error("failed; its rooms are closed");
    }
    // Cleared first, so that the front's hostAlive says no and Drained stops waiting for this host
    // while its rooms are still being closed.
    s.alive.store(false);
    directory_->RemoveHost(s.number);
    try {
        s.host->service().CloseAll(wire::CloseCode::HostFailed, HOST_FAILED_REASON);
        s.host->Stop();
    } catch (const std::exception& e) {
        s.log.Error(std::string("could not close its peers: ") + e.what());
    } catch (...) {
        s.log.Error("could not close its peers");
    }
    directory_->RemoveHost(s.number);  // whatever it wrote while it closed
    // The figures are copied and the host reset under one lock, so ReadStats finds either a live
    // host or a finished lastStats.
    std::lock_guard lock(s.hostMutex);
    s.lastStats = s.host->stats().Read();
    s.host.reset();  // its port closes: nobody reaches a host that is gone
}

void HostGroup::FollowDrain(ServerHost& host) {
    // The acquire pairs with the release store in BeginDrain: a thread that sees the flag also
    // sees the seconds and the notice. The draining() test keeps later passes from starting it
    // again.
    if (drain_.load(std::memory_order_acquire) && !host.service().draining()) {
        host.BeginDrain(drainSeconds_, drainNotice_);
    }
}

void HostGroup::BeginDrain(double seconds, const std::string& notice) {
    if (drain_.load()) return;
    drainSeconds_ = seconds;
    drainNotice_ = notice;
    drain_.store(true, std::memory_order_release);
}

bool HostGroup::Drained() const {
    if (!drain_.load()) return false;
    for (const auto& s : hosts_) {
        if (s->alive.load() && !s->drained.load()) return false;
    }
    return true;
}

std::vector<HostStats::Snapshot> HostGroup::ReadStats() const {
    std::vector<HostStats::Snapshot> all;
    for (const auto& s : hosts_) {
        std::lock_guard lock(s->hostMutex);
        all.push_back(s->host ? s->host->stats().Read() : s->lastStats);
    }
    return all;
}

void HostGroup::ServeFront() {
    try {
        while (!stop_.load(std::memory_order_relaxed)) {
            front_->Service(SERVICE_WAIT_MS);
            FollowDrain(*front_);
        }
        front_->Stop();
    } catch (const std::exception& e) {
        frontLog_.Error(std::string("failed: ") + e.what() + "; no new players are served");
    }
}

void HostGroup::Stop() {
    stop_.store(true);
    // Joined before the slots are cleared, because the front's hostAlive reads hosts_ and each
    // host thread holds a pointer to its slot. A second call finds nothing to join or free.
    if (frontThread_.joinable()) frontThread_.join();
    for (auto& s : hosts_) {
        if (s->thread.joinable()) s->thread.join();
    }
    hosts_.clear();
    front_.reset();
}

uint16_t HostGroup::hostPort(int host) const {
    if (host < 0 || host >= hostCount()) return 0;
    return hosts_[static_cast<size_t>(host)]->port;
}

bool HostGroup::HostAlive(int host) const {
    if (host < 0 || host >= hostCount()) return false;
    return hosts_[static_cast<size_t>(host)]->alive.load();
}

void HostGroup::InjectFault(int host) {
    if (host >= 0 && host < hostCount()) hosts_[static_cast<size_t>(host)]->fault.store(true);
}

}  // namespace server
