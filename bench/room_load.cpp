// Load generator for the room service. Runs homeward-server's service on one thread (one core)
// and N rooms of 4 raw ENet clients on client threads. --model stress (the default): each room's
// master sends a buffered latest-value call at 60 Hz and every member a plain call every 2 s;
// --model game: the rates of a recorded match (see TrafficModel). Prints the relay latency
// (send to receipt, loopback) and the service's CPU use and memory per room. A second part drives
// the service without its transport through simulated minutes of the same traffic and prints its
// memory per room over time.
//
//   room_load [--model stress|game] [--server-threads K] [--rooms N] [--seconds S] [--threads T]
//             [--simulate-minutes M] [--sim-rooms R] [--server-cpu C] [--client-cpus LIST]
//             [--client-sleep-us U]
//
// The live part ends with one JSON line: model, rooms, members, threads (the service's), p50_ms,
// p99_ms, lost (deliveries that did not arrive plus clients whose connection timed out) and
// server_cpu (cores the service threads used). --server-threads K runs K room hosts, each its own
// ENet host on its own thread, as `homeward-server --threads K` does behind its lobby front; the
// client threads are shared out among them (thread t on host t mod K), so each room lives on one
// host. The front only answers joins (bench/lobby_front_bench.cpp measures it); what is measured
// here is the relay, which is all a match asks of its host.
//
// --server-cpu pins the service threads (the k-th host to the k-th CPU of the list) and
// --client-cpus the client threads to others (a list as taskset takes it, e.g. 3-7,9-11), so that
// the clients, which cost more than the server, cannot take the server's core. By default a client
// thread waits on its socket between rounds, so on loopback each datagram the server sends may have
// to wake a client thread, in the server's send call. --client-sleep-us U has the client threads
// sleep U µs between rounds instead and read what has come: the server's sends then wake nobody, as
// on a real network, where that work is the client machine's.
//
//   room_load --socket-floor D [--batch B] [--server-cpu C] [--client-cpus LIST]
//
// measures instead what the kernel alone costs per small loopback datagram, sent and received
// (D datagrams, sent B to a system call): the floor under any service that sends one datagram per
// delivery and gets one acknowledgement back.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <enet/enet.h>
#include <malloc.h>      // Required for: mallinfo2() [heap in use]
#include <netinet/in.h>  // Required for: sockaddr_in [the socket floor]
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/net/enet_runtime.h"
#include "platform/net/wire.h"
#include "server/room_service.h"
#include "server/server_host.h"

namespace wire = platform::net::wire;

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Reads a CPU list such as "3" or "2-7,9-11" into set; false if it is not one.
bool ParseCpuList(const char* text, cpu_set_t& set) {
    CPU_ZERO(&set);
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        long first = std::strtol(p, &end, 10);
        if (end == p || first < 0 || first >= CPU_SETSIZE) return false;
        long last = first;
        p = end;
        if (*p == '-') {
            last = std::strtol(p + 1, &end, 10);
            if (end == p + 1 || last < first || last >= CPU_SETSIZE) return false;
            p = end;
        }
        for (long c = first; c <= last; ++c) CPU_SET(static_cast<int>(c), &set);
        if (*p == ',')
            ++p;
        else if (*p)
            return false;
    }
    return CPU_COUNT(&set) > 0;
}

// Pins a thread to a set of CPUs (when cpus is given) and names it for profilers.
void PlaceThread(pthread_t thread, const char* cpus, const char* name) {
    pthread_setname_np(thread, name);
    if (!cpus) return;
    cpu_set_t set;
    if (!ParseCpuList(cpus, set) || pthread_setaffinity_np(thread, sizeof set, &set) != 0) {
        std::fprintf(stderr, "room_load: could not pin %s to CPUs %s\n", name, cpus);
    }
}

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t id;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Datagrams the machine's UDP sockets have dropped for want of receive buffer (all sockets, so
// other programs' drops count too); -1 when /proc cannot say.
long long UdpReceiveBufferDrops() {
    std::FILE* f = std::fopen("/proc/net/snmp", "r");
    if (!f) return -1;
    char header[1024], values[1024];
    long long drops = -1;
    // Lines come in pairs, column names then values; the Udp pair has a RcvbufErrors column.
    while (std::fgets(header, sizeof header, f) && std::fgets(values, sizeof values, f)) {
        if (std::strncmp(header, "Udp:", 4) != 0) continue;
        char* namesAt = nullptr;
        char* valuesAt = nullptr;
        char* name = strtok_r(header, " \n", &namesAt);
        char* value = strtok_r(values, " \n", &valuesAt);
        while (name && value) {
            if (std::strcmp(name, "RcvbufErrors") == 0) drops = std::atoll(value);
            name = strtok_r(nullptr, " \n", &namesAt);
            value = strtok_r(nullptr, " \n", &valuesAt);
        }
        break;
    }
    std::fclose(f);
    return drops;
}

// Datagrams dropped so far by the UDP socket bound to a local port (on any address), from
// /proc/net/udp; -1 when it cannot say.
long long SocketDrops(uint16_t port) {
    std::FILE* f = std::fopen("/proc/net/udp", "r");
    if (!f) return -1;
    char line[512];
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ":%04X", port);
    long long drops = -1;
    while (std::fgets(line, sizeof line, f)) {
        // "sl local rem st tx:rx tr:when retrnsmt uid timeout inode ref pointer drops", the
        // addresses as hex address:port.
        char address[32];
        long long lineDrops = 0;
        if (std::sscanf(line, " %*s %31s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %lld", address,
                        &lineDrops) != 2) {
            continue;
        }
        size_t n = std::strlen(address);
        if (n < 5 || std::strcmp(address + n - 5, suffix) != 0) continue;
        drops = lineDrops;
        break;
    }
    std::fclose(f);
    return drops;
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// Latencies in 10 µs buckets up to 1 s.
struct Histogram {
    static constexpr int BUCKETS = 100000;
    std::vector<uint64_t> counts = std::vector<uint64_t>(BUCKETS + 1, 0);
    uint64_t total = 0;
    int64_t maxNs = 0;
    void Add(int64_t ns) {
        int b = static_cast<int>(std::clamp<int64_t>(ns / 10000, 0, BUCKETS));
        ++counts[b];
        ++total;
        maxNs = std::max(maxNs, ns);
    }
    void Merge(const Histogram& o) {
        for (int i = 0; i <= BUCKETS; ++i) counts[i] += o.counts[i];
        total += o.total;
        maxNs = std::max(maxNs, o.maxNs);
    }
    double PercentileMs(double p) const {
        uint64_t want = static_cast<uint64_t>(p * static_cast<double>(total));
        uint64_t seen = 0;
        for (int i = 0; i <= BUCKETS; ++i) {
            seen += counts[i];
            if (seen > want) return (i + 1) * 0.01;
        }
        return BUCKETS * 0.01;
    }
};

constexpr int64_t TIMER_PERIOD_NS = 16'666'667;  // the master's call at 60 Hz

// What each room sends. stress: the master's clock at 60 Hz and every member's call every 2 s.
// game: what a real match sends (docs/performance.md has the recording they come from): the
// turn clock at its real rate and the match's other calls (the die's tumble, choices, stickers)
// at theirs, spread over the members.
struct TrafficModel {
    const char* name = "stress";
    int64_t clockPeriodNs = TIMER_PERIOD_NS;
    int64_t memberPeriodNs = 2'000'000'000;  // each member's reliable call
};
constexpr TrafficModel STRESS_MODEL{};
// The turn clock: one call per hundredth of its 25 s, 4 a second while it runs (all the time,
// here: a person thinking). The rest at the rate of a recorded two-seat robot match: 9.6 calls a
// second per room, nearly all the die's tumble (a value and an animation call per frame of it,
// ten frames a roll, a roll every 2.4 s), spread here over the four members, one each 417 ms.
constexpr TrafficModel GAME_MODEL{"game", 250'000'000, 416'666'667};

struct Member {
    ENetPeer* peer = nullptr;
    int room = 0;
    bool connected = false;
    bool joined = false;
    int32_t actor = 0;
    int32_t master = 0;
    int64_t nextTimer = 0;
    int64_t nextPing = 0;
};

// One client thread: its own ENet host with the members of a share of the rooms.
class ClientThread {
  public:
    ClientThread(uint16_t port, int firstRoom, int rooms, TrafficModel model)
        : model_(model), firstRoom_(firstRoom), rooms_(rooms) {
        host_ =
            enet_host_create(nullptr, static_cast<size_t>(rooms * 4), wire::CHANNEL_COUNT, 0, 0);
        // As large as the server's: a drop here would show as the server's delay.
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, 8 * 1024 * 1024);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        members_.resize(static_cast<size_t>(rooms * 4));
        for (size_t i = 0; i < members_.size(); ++i) {
            members_[i].room = firstRoom + static_cast<int>(i / 4);
            members_[i].peer = enet_host_connect(host_, &a, wire::CHANNEL_COUNT, 0);
            members_[i].peer->data = &members_[i];
        }
    }
    ~ClientThread() {
        for (Member& m : members_) {
            if (m.peer) enet_peer_disconnect_now(m.peer, 0);
        }
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }

    // Serves the clients until phase 3. Between rounds a client thread either waits on its
    // socket for up to 1 ms (sleepUs 0) or sleeps sleepUs and then reads what has come.
    void Run(const std::atomic<int>& phase, int sleepUs) {
        while (phase.load() < 3) {
            if (sleepUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
            ENetEvent ev;
            int r = enet_host_service(host_, &ev, sleepUs > 0 ? 0 : 1);
            while (r > 0) {
                Handle(ev, phase.load() == 2);
                r = enet_host_service(host_, &ev, 0);
            }
            if (phase.load() >= 1) Drive(phase.load() == 2);
        }
    }
    int Joined() const { return joined_.load(); }
    // The loopback port of this thread's socket.
    uint16_t port() const {
        ENetAddress a{};
        return enet_socket_get_address(host_->socket, &a) == 0 ? a.port : 0;
    }

    Histogram histogram;
    uint64_t sent = 0;
    uint64_t received = 0;
    int lost = 0;  // clients whose connection timed out (the server fell behind)

  private:
    void Send(Member& m, const wire::Message& msg) {
        wire::Bytes b = wire::Encode(msg);
        // As the game's client: latest-value calls unreliable on their channel.
        const auto* call = std::get_if<wire::Call>(&msg);
        if (call && call->buffering == wire::Buffering::Latest) {
            enet_peer_send(m.peer, wire::LATEST_CHANNEL, enet_packet_create(b.data(), b.size(), 0));
            return;
        }
        enet_peer_send(m.peer, wire::RELIABLE_CHANNEL,
                       enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    void Handle(const ENetEvent& ev, bool measuring) {
        auto* m = static_cast<Member*>(ev.peer->data);
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            m->connected = true;
            Send(*m, wire::Hello{wire::PROTOCOL_VERSION, "load"});
            Send(*m, wire::JoinOrCreateRoom{"load-" + std::to_string(m->room), {4, true, true}});
            return;
        }
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            ++lost;
            m->peer = nullptr;
            return;
        }
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) return;
        wire::DecodeResult r = wire::Decode({ev.packet->data, ev.packet->dataLength});
        enet_packet_destroy(ev.packet);
        if (!r.message) return;
        if (auto* j = std::get_if<wire::JoinedRoom>(&*r.message)) {
            m->joined = true;
            m->actor = j->localActor;
            m->master = j->masterActor;
            ++joined_;
        } else if (auto* s = std::get_if<wire::MasterSwitched>(&*r.message)) {
            m->master = s->actorNumber;
        } else if (auto* d = std::get_if<wire::CallDelivery>(&*r.message)) {
            ++received;
            if (measuring && d->args.size() == 2) {
                if (const int64_t* t = std::get_if<int64_t>(&d->args[1]))
                    histogram.Add(NowNs() - *t);
            }
        }
    }

    // Sends what is due: the master's clock at 60 Hz, everyone's call every 2 s (staggered).
    void Drive(bool measuring) {
        int64_t now = NowNs();
        for (size_t i = 0; i < members_.size(); ++i) {
            Member& m = members_[i];
            if (!m.joined || !m.peer) continue;
            if (m.nextPing == 0)
                m.nextPing = now + static_cast<int64_t>(i % 97) * model_.memberPeriodNs / 97;
            // Rooms run their frames at unrelated phases: spread the masters' 60 Hz sends over
            // the frame rather than sending every room's call in the same instant.
            if (m.nextTimer == 0) {
                double phase = static_cast<double>(m.room) * 0.6180339887;
                phase -= static_cast<double>(static_cast<int64_t>(phase));
                m.nextTimer = now + static_cast<int64_t>(phase * model_.clockPeriodNs);
            }
            if (m.actor == m.master && now >= m.nextTimer) {
                m.nextTimer += model_.clockPeriodNs;
                Send(m, wire::Call{1,
                                   "UpdateTimerRPC",
                                   wire::Target::Others,
                                   0,
                                   wire::Buffering::Latest,
                                   false,
                                   {0.5, now}});
                sent += measuring ? 1 : 0;
            }
            if (now >= m.nextPing) {
                m.nextPing += model_.memberPeriodNs;
                Send(m, wire::Call{1,
                                   "ShowEmojiRPC",
                                   wire::Target::Others,
                                   0,
                                   wire::Buffering::None,
                                   false,
                                   {int64_t{3}, now}});
                sent += measuring ? 1 : 0;
            }
        }
        enet_host_flush(host_);
    }

    ENetHost* host_ = nullptr;
    std::vector<Member> members_;
    TrafficModel model_;
    int firstRoom_;
    int rooms_;
    std::atomic<int> joined_{0};
};

struct Options {
    TrafficModel model = STRESS_MODEL;
    int serverThreads = 1;  // hosts of the service, each on its own thread
    int rooms = 100;
    double seconds = 5;
    int threads = 8;
    int simulateMinutes = 60;
    int simRooms = 20;
    const char* serverCpus = nullptr;  // CPU lists as taskset takes them; null: not pinned
    const char* clientCpus = nullptr;
    int clientSleepUs = 0;
    int socketFloor = 0;  // datagrams for the socket floor; 0: the live load instead
    int socketFloorBatch = 1;
};

// The kernel's own cost of a small loopback datagram, sent and received, with nothing else
// running: one thread sends a burst round-robin to four sockets, as the service sends a call to a
// room's members, then reads the burst back, as a busy service reads its peers' datagrams. No
// thread waits on a socket, so no send has to wake one: the cheapest these calls get here.
void SocketFloor(const Options& o) {
    constexpr int RECEIVERS = 4;
    constexpr int BURST = 4000;  // datagrams in flight at once, well inside the socket buffers
    int receivers[RECEIVERS];
    sockaddr_in addresses[RECEIVERS];
    for (int i = 0; i < RECEIVERS; ++i) {
        receivers[i] = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        int size = 8 * 1024 * 1024;
        setsockopt(receivers[i], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_in& a = addresses[i];
        a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (bind(receivers[i], reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(receivers[i], reinterpret_cast<sockaddr*>(&a), &length) != 0) {
            std::fprintf(stderr, "room_load: no loopback socket for the floor\n");
            std::exit(1);
        }
    }
    int sender = socket(AF_INET, SOCK_DGRAM, 0);
    PlaceThread(pthread_self(), o.serverCpus, "socket-floor");
    uint8_t datagram[48] = {};  // about the size of a relayed call
    char buffer[2048];
    // With a batch, one sendmmsg call sends that many datagrams (ENet sends one per call).
    int batch = std::max(1, o.socketFloorBatch);
    std::vector<mmsghdr> headers(static_cast<size_t>(batch));
    iovec body{datagram, sizeof datagram};
    double sendCpu = 0, receiveCpu = 0;
    long long sent = 0, received = 0;
    while (sent < o.socketFloor) {
        double t0 = ThreadCpuSeconds(pthread_self());
        for (int k = 0; k < BURST; k += batch) {
            int n = std::min(batch, BURST - k);
            for (int j = 0; j < n; ++j) {
                msghdr& h = headers[static_cast<size_t>(j)].msg_hdr;
                h = {};
                h.msg_name = &addresses[(k + j) % RECEIVERS];
                h.msg_namelen = sizeof(sockaddr_in);
                h.msg_iov = &body;
                h.msg_iovlen = 1;
            }
            int r = sendmmsg(sender, headers.data(), static_cast<unsigned>(n), 0);
            sent += std::max(0, r);
        }
        double t1 = ThreadCpuSeconds(pthread_self());
        for (int i = 0; i < RECEIVERS; ++i) {
            while (recv(receivers[i], buffer, sizeof buffer, 0) > 0) ++received;
        }
        double t2 = ThreadCpuSeconds(pthread_self());
        sendCpu += t1 - t0;
        receiveCpu += t2 - t1;
    }
    double sendUs = 1e6 * sendCpu / static_cast<double>(std::max(1LL, sent));
    double receiveUs = 1e6 * receiveCpu / static_cast<double>(std::max(1LL, received));
    // A relayed call costs the server one datagram in and three out, and the acknowledgements of
    // each: four sends and four receives. 62 calls a second per room.
    double callsPerSecond = 1e6 / (4 * sendUs + 4 * receiveUs);
    std::printf(
        "socket floor: sent=%lld batch=%d received=%lld send_us=%.2f receive_us=%.2f "
        "calls_per_core_s=%.0f rooms_per_core=%.0f\n",
        sent, batch, received, sendUs, receiveUs, callsPerSecond, callsPerSecond / 62.0);
    for (int r : receivers) close(r);
    close(sender);
}

void LiveLoad(const Options& o) {
    platform::net::EnsureEnetInitialized();
    platform::Log log;
    server::ServerOptions so;
    so.port = 0;
    so.limits.maxRooms = o.rooms + 10;
    so.maxPeersPerAddress = so.maxPeers;  // every client of the load is on this machine
    so.maxPendingPerAddress = so.maxPeers;
    // One host per server thread; the rooms are spread over their ports.
    std::vector<std::unique_ptr<server::ServerHost>> hosts;
    for (int k = 0; k < o.serverThreads; ++k) {
        hosts.push_back(std::make_unique<server::ServerHost>(so, log));
        std::string error;
        if (!hosts.back()->Start(error)) {
            std::fprintf(stderr, "room_load: %s\n", error.c_str());
            std::exit(1);
        }
    }
    size_t heapBefore = HeapInUse();
    std::atomic<bool> stop{false};
    std::vector<std::thread> serverThreads;
    std::vector<int> serverCpus;
    if (o.serverCpus) {
        cpu_set_t set;
        if (ParseCpuList(o.serverCpus, set)) {
            for (int c = 0; c < CPU_SETSIZE; ++c) {
                if (CPU_ISSET(c, &set)) serverCpus.push_back(c);
            }
        }
    }
    for (auto& h : hosts) {
        server::ServerHost* host = h.get();
        serverThreads.emplace_back([host, &stop] {
            while (!stop.load()) host->Service(1);
        });
        const size_t k = serverThreads.size() - 1;
        const std::string cpu =
            serverCpus.empty() ? "" : std::to_string(serverCpus[k % serverCpus.size()]);
        PlaceThread(serverThreads.back().native_handle(), cpu.empty() ? nullptr : cpu.c_str(),
                    "room-server");
    }
    auto serverCpu = [&] {
        double sum = 0;
        for (auto& t : serverThreads) sum += ThreadCpuSeconds(t.native_handle());
        return sum;
    };
    auto serverDrops = [&] {
        long long sum = 0;
        for (auto& h : hosts) {
            const long long d = SocketDrops(h->port());
            if (d < 0) return -1LL;
            sum += d;
        }
        return sum;
    };
    auto traffic = [&] {
        server::ServerHost::Traffic sum;
        for (auto& h : hosts) {
            const server::ServerHost::Traffic t = h->traffic();
            sum.datagramsSent += t.datagramsSent;
            sum.datagramsReceived += t.datagramsReceived;
        }
        return sum;
    };

    int threads = std::max(1, std::min(o.threads, o.rooms));
    std::vector<std::unique_ptr<ClientThread>> clients;
    int next = 0;
    for (int t = 0; t < threads; ++t) {
        int share = o.rooms / threads + (t < o.rooms % threads ? 1 : 0);
        const uint16_t port = hosts[static_cast<size_t>(t) % hosts.size()]->port();
        clients.push_back(std::make_unique<ClientThread>(port, next, share, o.model));
        next += share;
    }
    std::atomic<int> phase{0};  // 0 joining, 1 warm-up, 2 measuring, 3 done
    std::vector<std::thread> workers;
    for (auto& c : clients) {
        workers.emplace_back([&c, &phase, &o] { c->Run(phase, o.clientSleepUs); });
        PlaceThread(workers.back().native_handle(), o.clientCpus, "room-clients");
    }

    auto deadline = Clock::now() + std::chrono::seconds(60);
    auto joinedAll = [&] {
        int n = 0;
        for (auto& c : clients) n += c->Joined();
        return n;
    };
    while (joinedAll() < o.rooms * 4 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int joined = joinedAll();
    phase = 1;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto clientCpu = [&] {
        double sum = 0;
        for (auto& w : workers) sum += ThreadCpuSeconds(w.native_handle());
        return sum;
    };
    double cpu0 = serverCpu();
    double clientCpu0 = clientCpu();
    long long drops0 = UdpReceiveBufferDrops();
    long long serverDrops0 = serverDrops();
    auto clientDrops = [&] {
        long long sum = 0;
        for (auto& c : clients) sum += std::max(0LL, SocketDrops(c->port()));
        return sum;
    };
    long long clientDrops0 = clientDrops();
    server::ServerHost::Traffic traffic0 = traffic();
    auto t0 = Clock::now();
    phase = 2;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    double cpu1 = serverCpu();
    double clientCpu1 = clientCpu();
    long long drops1 = UdpReceiveBufferDrops();
    long long serverDrops1 = serverDrops();
    long long clientDrops1 = clientDrops();
    server::ServerHost::Traffic traffic1 = traffic();
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    phase = 3;
    for (auto& w : workers) w.join();

    size_t heapRooms = HeapInUse() - heapBefore;
    size_t serviceBytes = 0;
    for (auto& host : hosts) serviceBytes += host->service().MemoryUsage();
    Histogram h;
    uint64_t sent = 0, received = 0;
    int lost = 0;
    for (auto& c : clients) {
        h.Merge(c->histogram);
        sent += c->sent;
        received += c->received;
        lost += c->lost;
    }
    std::printf(
        "live: rooms=%d members=%d joined=%d lost=%d seconds=%.1f calls_sent/s=%.0f "
        "deliveries/s=%.0f "
        "p50_ms=%.2f p99_ms=%.2f max_ms=%.2f server_cpu=%.0f%% client_cpu=%.0f%% (%d threads) "
        "server_datagrams_per_call=%.1f in, %.1f out "
        "udp_drops=%lld (server socket %lld, client sockets %lld) service_bytes_per_room=%zu "
        "process_heap_per_room=%zu\n",
        o.rooms, o.rooms * 4, joined, lost, wall, static_cast<double>(sent) / wall,
        static_cast<double>(h.total) / wall, h.PercentileMs(0.50), h.PercentileMs(0.99),
        static_cast<double>(h.maxNs) * 1e-6, 100 * (cpu1 - cpu0) / wall,
        100 * (clientCpu1 - clientCpu0) / wall, threads,
        static_cast<double>(traffic1.datagramsReceived - traffic0.datagramsReceived) /
            static_cast<double>(std::max<uint64_t>(1, sent)),
        static_cast<double>(traffic1.datagramsSent - traffic0.datagramsSent) /
            static_cast<double>(std::max<uint64_t>(1, sent)),
        drops0 < 0 || drops1 < 0 ? -1 : drops1 - drops0,
        serverDrops0 < 0 || serverDrops1 < 0 ? -1 : serverDrops1 - serverDrops0,
        clientDrops1 - clientDrops0, serviceBytes / std::max(1, o.rooms),
        heapRooms / static_cast<size_t>(std::max(1, o.rooms)));
    // The deliveries the measured calls should have made (three each) that did not arrive; the
    // calls in flight at either end of the window roughly cancel out.
    const long long expected = static_cast<long long>(sent) * 3;
    const long long lostDeliveries = std::max(0LL, expected - static_cast<long long>(h.total));
    std::printf(
        "{\"model\":\"%s\",\"rooms\":%d,\"members\":%d,\"threads\":%d,\"p50_ms\":%.2f,"
        "\"p99_ms\":%.2f,\"lost\":%lld,\"server_cpu\":%.2f}\n",
        o.model.name, o.rooms, joined, o.serverThreads, h.PercentileMs(0.50), h.PercentileMs(0.99),
        lostDeliveries + lost, (cpu1 - cpu0) / wall);
    std::fflush(stdout);
    (void)received;
    clients.clear();
    stop = true;
    for (auto& t : serverThreads) t.join();
}

// Counts what the service would send; sends nothing.
struct NullTransport final : server::Transport {
    uint64_t messages = 0;
    void Send(std::span<const server::PeerId> peers, std::span<const uint8_t>) override {
        messages += peers.size();
    }
    void Close(server::PeerId) override {}
};

void SimulatedMinutes(const Options& o) {
    platform::Log log;
    NullTransport transport;
    server::RoomService service(transport, log);
    size_t heap0 = HeapInUse();
    double now = 0;
    auto feed = [&](server::PeerId peer, const wire::Message& m) {
        wire::Bytes b = wire::Encode(m);
        service.Received(peer, b, now);
    };
    for (int r = 0; r < o.simRooms; ++r) {
        for (int k = 0; k < 4; ++k) {
            server::PeerId id = static_cast<server::PeerId>(r * 4 + k + 1);
            service.Connected(id);
            feed(id, wire::Hello{wire::PROTOCOL_VERSION, "sim" + std::to_string(k)});
            feed(id, wire::JoinOrCreateRoom{"sim-" + std::to_string(r), {4, true, true}});
        }
    }
    const int framesPerMinute = 60 * 60;
    int frame = 0;
    std::printf("simulated: rooms=%d\n", o.simRooms);
    for (int minute = 1; minute <= o.simulateMinutes; ++minute) {
        for (int f = 0; f < framesPerMinute; ++f, ++frame) {
            now = frame / 60.0;
            for (int r = 0; r < o.simRooms; ++r) {
                server::PeerId master = static_cast<server::PeerId>(r * 4 + 1);
                feed(master, wire::Call{1,
                                        "UpdateTimerRPC",
                                        wire::Target::Others,
                                        0,
                                        wire::Buffering::Latest,
                                        false,
                                        {static_cast<double>(f % 60) / 60.0}});
                // Each member once every 2 s, staggered by member.
                int member = frame % 120;
                if (member < 4) {
                    feed(static_cast<server::PeerId>(r * 4 + 1 + member),
                         wire::Call{1,
                                    "ShowEmojiRPC",
                                    wire::Target::Others,
                                    0,
                                    wire::Buffering::None,
                                    false,
                                    {int64_t{1}, int64_t{2}}});
                }
            }
            service.Tick(now);
        }
        if (minute == 1 || minute == 10 || minute == 30 || minute == o.simulateMinutes) {
            std::printf("  minute=%d rooms=%zu service_bytes_per_room=%zu heap_per_room=%zu\n",
                        minute, service.RoomCount(),
                        service.MemoryUsage() / static_cast<size_t>(o.simRooms),
                        (HeapInUse() - heap0) / static_cast<size_t>(o.simRooms));
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        double v = std::atof(argv[i + 1]);
        if (a == "--model") {
            const std::string m = argv[i + 1];
            if (m == "stress") {
                o.model = STRESS_MODEL;
            } else if (m == "game") {
                o.model = GAME_MODEL;
            } else {
                std::fprintf(stderr, "room_load: --model takes stress or game, not %s\n",
                             m.c_str());
                return 2;
            }
        } else if (a == "--server-threads") {
            o.serverThreads = static_cast<int>(v);
            if (o.serverThreads < 1) {
                std::fprintf(stderr, "room_load: --server-threads takes a positive number\n");
                return 2;
            }
        } else if (a == "--rooms") {
            o.rooms = std::max(1, static_cast<int>(v));
        } else if (a == "--seconds") {
            o.seconds = std::max(1.0, v);
        } else if (a == "--threads") {
            o.threads = std::max(1, static_cast<int>(v));
        } else if (a == "--simulate-minutes") {
            o.simulateMinutes = std::max(0, static_cast<int>(v));
        } else if (a == "--sim-rooms") {
            o.simRooms = std::max(1, static_cast<int>(v));
        } else if (a == "--socket-floor") {
            o.socketFloor = std::max(0, static_cast<int>(v));
        } else if (a == "--batch") {
            o.socketFloorBatch = std::max(1, static_cast<int>(v));
        } else if (a == "--client-sleep-us") {
            o.clientSleepUs = std::max(0, static_cast<int>(v));
        } else if (a == "--server-cpu" || a == "--client-cpus") {
            cpu_set_t set;
            if (!ParseCpuList(argv[i + 1], set)) {
                std::fprintf(stderr, "room_load: %s wants CPUs such as 2 or 3-7,9-11\n", a.c_str());
                return 2;
            }
            (a == "--server-cpu" ? o.serverCpus : o.clientCpus) = argv[i + 1];
        } else {
            std::fprintf(stderr, "room_load: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    // ENet takes 4,095 peers per host: at most 1,020 rooms of four on each room host and on
    // each client thread.
    if (o.rooms > 1020 * o.serverThreads) {
        std::fprintf(stderr,
                     "room_load: at most 1020 rooms per server thread (ENet's 4095 peers per "
                     "host)\n");
        return 2;
    }
    if (o.socketFloor == 0 && o.rooms > 1020 * std::min(o.threads, o.rooms)) {
        std::fprintf(stderr, "room_load: at most 1020 rooms per client thread; take --threads %d\n",
                     (o.rooms + 1019) / 1020);
        return 2;
    }
    if (o.socketFloor == 0 && o.threads % o.serverThreads != 0) {
        std::fprintf(stderr,
                     "room_load: --threads %d does not share out evenly over %d server threads\n",
                     o.threads, o.serverThreads);
        return 2;
    }
    if (o.socketFloor > 0) {
        SocketFloor(o);
        return 0;
    }
    LiveLoad(o);
    if (o.simulateMinutes > 0) SimulatedMinutes(o);
    return 0;
}
