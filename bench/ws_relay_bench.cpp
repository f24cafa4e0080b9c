// One call relayed by the room service on loopback, from one member to the other, over ENet and
// over WebSocket: the time from the sender's Send to the delivery in the receiver's Poll. The
// service runs on its own thread as homeward-server does; the clients spin on Poll.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/log.h"
#include "platform/net/client_transport.h"
#include "platform/net/wire.h"
#include "server/server_host.h"
#include "support/websocket_client.h"

namespace {

namespace net = platform::net;
namespace wire = platform::net::wire;
using Clock = std::chrono::steady_clock;

// Waits (spinning) for the next message that is not in the way; false after two seconds.
bool Next(net::ClientTransport& t, wire::Message& out) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    net::TransportEvent e;
    while (Clock::now() < end) {
        while (t.Poll(e)) {
            // Events of other types are dropped, so a lost connection shows only as the two
            // seconds running out.
            if (e.type != net::TransportEvent::Type::Received) continue;
            auto r = wire::Decode(e.bytes);
            if (r.message && !std::holds_alternative<wire::RoomList>(*r.message)) {
                out = std::move(*r.message);
                return true;
            }
        }
    }
    return false;
}

// Drops messages of other types until a T arrives. Each Next call starts its own two seconds, so
// the limit is on the wait for one message, not on the whole wait.
template <class T>
bool Await(net::ClientTransport& t) {
    wire::Message m;
    while (Next(t, m)) {
        if (std::holds_alternative<T>(m)) return true;
    }
    return false;
}

// Started only means the attempt is under way; the first event polled then settles it, and any
// type but Connected is a failure.
bool Connected(net::ClientTransport& t, uint16_t port) {
    if (t.Connect("127.0.0.1", port, 2000) != net::ClientTransport::ConnectResult::Started) {
        return false;
    }
    const auto end = Clock::now() + std::chrono::seconds(2);
    net::TransportEvent e;
    while (Clock::now() < end) {
        if (t.Poll(e)) return e.type == net::TransportEvent::Type::Connected;
    }
    return false;
}

void Say(net::ClientTransport& t, const wire::Message& m) {
    t.Send(wire::RELIABLE_CHANNEL, wire::Encode(m), true);
}

std::unique_ptr<net::ClientTransport> Make(bool webSocket) {
    if (webSocket) return std::make_unique<test::WebSocketClient>();
    std::string error;
    return net::MakeEnetTransport(error);
}

void BM_Relay(benchmark::State& state) {
    const bool webSocket = state.range(0) == 1;
    platform::Log log;
    server::ServerOptions options;
    // Port 0 lets the system choose free ports, so the real one is read from the host after Start.
    options.port = 0;
    options.wsPort = 0;
    options.limits.messagesPerSecond = options.limits.messageBurst = 1e9;
    server::ServerHost host(options, log);
    std::string error;
    if (!host.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const uint16_t port = webSocket ? host.wsPort() : host.port();
    std::atomic<bool> stop{false};
    // The thread uses host and stop by reference, and destroying a std::thread that is still
    // joinable ends the program. So from here on failures only clear ready or break, and each path
    // reaches the join at the end.
    std::thread serving([&] { host.Run(stop); });

    auto a = Make(webSocket);
    auto b = Make(webSocket);
    bool ready = a && b && Connected(*a, port) && Connected(*b, port);
    if (ready) {
        Say(*a, wire::Hello{wire::PROTOCOL_VERSION, "a"});
        Say(*b, wire::Hello{wire::PROTOCOL_VERSION, "b"});
        ready = Await<wire::Welcome>(*a) && Await<wire::Welcome>(*b);
    }
    if (ready) {
        Say(*a, wire::CreateRoom{"bench", {}});
        // The room must exist before b asks to join it, so a's own JoinedRoom is awaited first.
        ready = Await<wire::JoinedRoom>(*a);
        Say(*b, wire::JoinRoom{"bench"});
        ready = ready && Await<wire::JoinedRoom>(*b);
    }
    if (!ready) {
        state.SkipWithError("the members did not meet in a room");
    } else {
        wire::Call call;
        call.viewId = 1;
        call.name = "Ping";
        call.target = wire::Target::Others;
        call.args.push_back(int64_t{42});
        // Encoded once outside the loop, so the samples leave out the encoding but include the
        // decoding that Next does.
        const wire::Bytes bytes = wire::Encode(call);
        std::vector<double> us;
        for (auto _ : state) {
            const auto start = Clock::now();
            a->Send(wire::RELIABLE_CHANNEL, bytes, true);
            if (!Await<wire::CallDelivery>(*b)) {
                state.SkipWithError("a call was not relayed");
                break;
            }
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        if (!us.empty()) {
            std::sort(us.begin(), us.end());
            state.counters["p50_us"] = us[us.size() / 2];
            // With 2000 sorted samples this is index 1980, and the median above is index 1000; a
            // single sample gives index 0 for both.
            state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
        }
    }
    // The clients go while the service still runs; stop and join follow, before host is destroyed.
    a.reset();
    b.reset();
    stop = true;
    serving.join();
}

// Wall time is measured, since part of the work runs on the service's thread.
BENCHMARK(BM_Relay)->Arg(0)->Arg(1)->ArgNames({"websocket"})->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
