// The room service against clients that try to use up its resources, with its default limits.
// The service runs on its own thread; the clients are bare ENet hosts on this one, each attacker
// on its own loopback address. Prints one line per case; the figures go to docs/performance.md.
//
//   server_abuse_bench [half-open|slow|rooms|log|all] (default all)

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/net/enet_runtime.h"
#include "platform/net/wire.h"
#include "server/server_host.h"

namespace wire = platform::net::wire;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double RssMiB(pid_t pid) {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

std::atomic<bool> stopRequested{false};

// The service in a process of its own (so that its memory is its own), counting the bytes and
// lines it logs; the counts come back through a pipe when it stops.
struct Service {
    // watch: a text whose lines are counted.
    explicit Service(const char* watch = nullptr) {
        int fds[2];
        if (pipe(fds) != 0) std::exit(1);
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Serve(fds[1], watch);
            _exit(0);
        }
        close(fds[1]);
        in = fds[0];
        if (read(in, &port, sizeof port) != sizeof port) std::exit(1);
    }
    ~Service() { Stop(); }
    // Stops it and takes its counts.
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        size_t counts[3] = {};
        if (read(in, counts, sizeof counts) == sizeof counts) {
            logBytes = counts[0];
            logLines = counts[1];
            watched = counts[2];
        }
        waitpid(pid, nullptr, 0);
        close(in);
        pid = 0;
    }
    double RssMiB() const { return ::RssMiB(pid); }

    static void Serve(int out, const char* watch) {
        std::signal(SIGTERM, [](int) { stopRequested = true; });
        platform::Log log;
        size_t counts[3] = {};
        log.AddSink([&](const platform::LogEntry& e) {
            counts[0] += e.text.size() + 1;
            ++counts[1];
            if (watch && e.text.find(watch) != std::string::npos) ++counts[2];
        });
        if (std::getenv("SERVER_ABUSE_LOG")) log.AttachStderr();  // the service's own lines
        server::ServerOptions o;
        o.port = 0;
        server::ServerHost host(o, log);
        std::string error;
        if (!host.Start(error)) {
            std::fprintf(stderr, "server_abuse_bench: %s\n", error.c_str());
            _exit(1);
        }
        const uint16_t port = host.port();
        if (write(out, &port, sizeof port) != sizeof port) _exit(1);
        host.Run(stopRequested);
        if (write(out, counts, sizeof counts) != sizeof counts) _exit(1);
    }

    pid_t pid = 0;
    int in = -1;
    uint16_t port = 0;
    size_t logBytes = 0, logLines = 0, watched = 0;
};

// Up to `count` connections from one loopback address, on one ENet host.
struct Clients {
    Clients(uint16_t port, const std::string& from, int count) {
        ENetAddress b{};
        enet_address_set_host_ip(&b, from.c_str());
        host = enet_host_create(&b, static_cast<size_t>(count), 1, 0, 0);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 * 1024 * 1024);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        for (int i = 0; i < count; ++i) peers.push_back(enet_host_connect(host, &a, 1, 0));
        got.resize(peers.size());
        connected.resize(peers.size(), false);
        gone.resize(peers.size(), false);
    }
    ~Clients() { enet_host_destroy(host); }
    size_t Index(ENetPeer* p) const {
        for (size_t i = 0; i < peers.size(); ++i) {
            if (peers[i] == p) return i;
        }
        return peers.size();
    }
    void Service() {
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            const size_t i = Index(ev.peer);
            if (i == peers.size()) continue;
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected[i] = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) gone[i] = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                auto r = wire::Decode({ev.packet->data, ev.packet->dataLength});
                // Deliveries are only counted: a slow member's would fill this process.
                if (r.message && std::holds_alternative<wire::CallDelivery>(*r.message)) {
                    ++deliveries;
                } else if (r.message) {
                    got[i].push_back(std::move(*r.message));
                }
                enet_packet_destroy(ev.packet);
            }
        }
    }
    void Send(size_t i, const wire::Message& m) {
        const wire::Bytes b = wire::Encode(m);
        enet_peer_send(peers[i], 0,
                       enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    template <class T>
    int Count(size_t i) const {
        int n = 0;
        for (const auto& m : got[i]) n += std::holds_alternative<T>(m);
        return n;
    }
    ENetHost* host = nullptr;
    std::vector<ENetPeer*> peers;
    std::vector<std::vector<wire::Message>> got;
    std::vector<bool> connected, gone;
    size_t deliveries = 0;
};

std::string Address(int n) {
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

void ServiceUntil(std::vector<std::unique_ptr<Clients>>& all, double seconds,
                  const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (Seconds(start) < seconds && !done()) {
        for (auto& c : all) c->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// 4,095 connects from one socket, never confirmed, then a newcomer from another address.
void HalfOpen() {
    Service s;
    ENetAddress b{};
    enet_address_set_host_ip(&b, "127.0.0.2");
    ENetHost* flood = enet_host_create(&b, 4095, 1, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = s.port;
    for (int i = 0; i < 4095; ++i) enet_host_connect(flood, &a, 1, 0);
    enet_host_flush(flood);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<std::unique_ptr<Clients>> all;
    all.push_back(std::make_unique<Clients>(s.port, "127.0.0.1", 1));
    const auto start = Clock::now();
    ServiceUntil(all, 40, [&] { return all[0]->connected[0]; });
    std::printf(
        "half-open: 4095 unconfirmed connects from one socket (%zu bytes sent); a "
        "newcomer %s after %.0f ms\n",
        static_cast<size_t>(flood->totalSentData),
        all[0]->connected[0] ? "connected" : "did not connect", Seconds(start) * 1000);
    enet_host_destroy(flood);
}

// 20 rooms: in each a sender within the rate limit and a member that reads every 3 s.
void SlowReaders(double seconds) {
    Service s("it reads too slowly");
    std::vector<std::unique_ptr<Clients>> senders, slow, all;
    for (int k = 0; k < 20; ++k) {
        senders.push_back(std::make_unique<Clients>(s.port, Address(k), 1));
        slow.push_back(std::make_unique<Clients>(s.port, Address(k), 1));
    }
    auto both = [&](const std::function<void(Clients&)>& f) {
        for (auto& c : senders) f(*c);
        for (auto& c : slow) f(*c);
    };
    auto serviceBoth = [&](double t, const std::function<bool()>& done) {
        const auto from = Clock::now();
        while (Seconds(from) < t && !done()) {
            both([](Clients& c) { c.Service(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    serviceBoth(5, [&] {
        for (int k = 0; k < 20; ++k) {
            if (!senders[k]->connected[0] || !slow[k]->connected[0]) return false;
        }
        return true;
    });
    for (int k = 0; k < 20; ++k) {
        senders[k]->Send(0, wire::Hello{wire::PROTOCOL_VERSION, "p"});
        senders[k]->Send(0, wire::CreateRoom{"slow" + std::to_string(k), {4, true, true, ""}});
        slow[k]->Send(0, wire::Hello{wire::PROTOCOL_VERSION, "p"});
    }
    serviceBoth(1, [] { return false; });
    for (int k = 0; k < 20; ++k) slow[k]->Send(0, wire::JoinRoom{"slow" + std::to_string(k), ""});
    serviceBoth(5, [&] {
        for (auto& c : slow) {
            if (c->Count<wire::JoinedRoom>(0) == 0) return false;
        }
        return true;
    });
    const double rss0 = s.RssMiB();
    double peak = rss0;
    const auto start = Clock::now();
    double lastRead = 0, nextSend = 0;
    // 250 calls of 2,000 bytes a second from each sender: within 300 messages and 512 KiB.
    while (Seconds(start) < seconds) {
        const double t = Seconds(start);
        if (t >= nextSend) {
            nextSend += 0.004;
            for (auto& c : senders) {
                if (!c->gone[0])
                    c->Send(0, wire::Call{1,
                                          "Chat",
                                          wire::Target::Others,
                                          0,
                                          {},
                                          false,
                                          {std::string(2000, 'c')}});
            }
        }
        for (auto& c : senders) c->Service();
        if (t - lastRead >= 3) {  // the slow members read (and acknowledge) now and then
            lastRead = t;
            for (auto& c : slow) c->Service();
        }
        peak = std::max(peak, s.RssMiB());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int sendersGone = 0;
    for (int k = 0; k < 20; ++k) sendersGone += senders[k]->gone[0];
    s.Stop();
    const size_t dropped = s.watched;
    std::printf(
        "slow readers: 20 members reading every 3 s, senders at 500 KB/s each for %.0f s: "
        "server RSS +%.0f MiB at its peak, %zu of 20 slow members closed, %d senders "
        "closed\n",
        seconds, peak - rss0, dropped, sendersGone);
}

// Rooms that fill their buffers, one member each, from 32 addresses.
void Rooms(int rooms) {
    Service s;
    std::vector<std::unique_ptr<Clients>> all;
    for (int k = 0; k * 32 < rooms; ++k)
        all.push_back(std::make_unique<Clients>(s.port, Address(k), std::min(32, rooms - k * 32)));
    ServiceUntil(all, 30, [&] {
        for (auto& c : all) {
            for (bool x : c->connected) {
                if (!x) return false;
            }
        }
        return true;
    });
    const double rss0 = s.RssMiB();
    double peak = rss0;
    for (size_t k = 0; k < all.size(); ++k) {
        for (size_t i = 0; i < all[k]->peers.size(); ++i) {
            all[k]->Send(i, wire::Hello{wire::PROTOCOL_VERSION, "p"});
            all[k]->Send(
                i, wire::CreateRoom{"fill" + std::to_string(k * 32 + i), {4, true, true, ""}});
        }
    }
    const auto start = Clock::now();
    // 17 calls of 62,000 bytes from each member, one a second per member after a burst.
    for (int round = 0; round < 17; ++round) {
        for (auto& c : all) {
            for (size_t i = 0; i < c->peers.size(); ++i) {
                c->Send(i, wire::Call{1,
                                      "Fill" + std::to_string(round),
                                      wire::Target::All,
                                      0,
                                      wire::Buffering::Buffered,
                                      false,
                                      {std::string(62000, 'f')}});
            }
        }
        ServiceUntil(all, round < 14 ? 0.05 : 1.0, [] { return false; });
        peak = std::max(peak, s.RssMiB());
    }
    ServiceUntil(all, 3, [] { return false; });
    peak = std::max(peak, s.RssMiB());
    int made = 0, roomsRefused = 0, callsRefused = 0, connected = 0;
    for (auto& c : all) {
        for (bool x : c->connected) connected += x;
        for (size_t i = 0; i < c->peers.size(); ++i) {
            made += c->Count<wire::JoinedRoom>(i);
            for (const auto& m : c->got[i]) {
                if (const auto* f = std::get_if<wire::OperationFailed>(&m)) {
                    roomsRefused += f->operation == wire::Operation::CreateRoom;
                    callsRefused += f->operation == wire::Operation::Call;
                }
            }
        }
    }
    std::printf(
        "rooms: %d members (%d connected in time) each making a room and filling its "
        "buffer (1 MiB) in %.1f s: %d made, %d refused, %d buffered calls refused; server "
        "RSS +%.0f MiB at its peak\n",
        rooms, connected, Seconds(start), made, roomsRefused, callsRefused, peak - rss0);
}

// 40 members asking what they may not, as fast as the rate limit lets them, for 5 s.
void RefusalLog() {
    Service s;
    std::vector<std::unique_ptr<Clients>> all;
    for (int k = 0; k < 2; ++k) all.push_back(std::make_unique<Clients>(s.port, Address(k), 20));
    ServiceUntil(all, 5, [&] {
        for (auto& c : all) {
            for (bool x : c->connected) {
                if (!x) return false;
            }
        }
        return true;
    });
    for (auto& c : all) {
        for (size_t i = 0; i < c->peers.size(); ++i) {
            c->Send(i, wire::Hello{wire::PROTOCOL_VERSION, "p"});
            c->Send(i, wire::JoinOrCreateRoom{"r", {0, true, true, ""}});
        }
    }
    ServiceUntil(all, 1, [] { return false; });
    const auto start = Clock::now();
    double next = 0;
    while (Seconds(start) < 5) {
        if (Seconds(start) >= next) {
            next += 0.004;  // 250 a second each
            for (auto& c : all) {
                for (size_t i = 0; i < c->peers.size(); ++i)
                    c->Send(i, wire::SetRoomFlags{false, false});
            }
        }
        for (auto& c : all) c->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double t = Seconds(start);
    s.Stop();  // its counts include the set-up's few lines and the shutdown's
    std::printf(
        "refusal log: 40 members, 250 refused requests a second each for %.0f s: %zu lines, "
        "%.0f bytes of log a second\n",
        t, s.logLines, static_cast<double>(s.logBytes) / t);
}

}  // namespace

int main(int argc, char** argv) {
    platform::net::EnsureEnetInitialized();
    const std::string which = argc > 1 ? argv[1] : "all";
    if (which == "all" || which == "half-open") HalfOpen();
    if (which == "all" || which == "slow") SlowReaders(which == "all" ? 10 : 21);
    if (which == "all" || which == "rooms") Rooms(1000);
    if (which == "all" || which == "log") RefusalLog();
    return 0;
}
