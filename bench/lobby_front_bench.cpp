// The lobby front's own work per request, in one thread without sockets: what a create or join
// costs before the client goes to its room host, and what the merged room list costs, over a
// directory of N rooms spread over four hosts.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/log.h"
#include "server/room_directory.h"
#include "server/room_service.h"
#include "server/tickets.h"

namespace wire = platform::net::wire;

namespace {

// A transport that only counts what it is given.
struct Counting final : server::Transport {
    void Send(std::span<const server::PeerId> peers, std::span<const uint8_t> bytes) override {
        sent += peers.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    void Close(server::PeerId) override {}
    size_t sent = 0;
};

constexpr int HOSTS = 4;

struct Front {
    explicit Front(int rooms) : service(transport, log, Limits()) {
        server::GroupRole role;
        role.directory = &directory;
        role.tickets = &tickets;
        role.hostPorts = std::vector<uint16_t>(HOSTS, 9000);
        service.JoinGroup(role);
        std::vector<std::vector<server::DirectoryEntry>> byHost(HOSTS);
        for (int i = 0; i < rooms; ++i) {
            server::DirectoryEntry e;
            e.name = "room-" + std::to_string(i);
            e.playerCount = 1 + i % 4;
            e.maxPlayers = 4;
            byHost[static_cast<size_t>(i % HOSTS)].push_back(e);
        }
        for (int h = 0; h < HOSTS; ++h)
            directory.PublishHost(h, byHost[static_cast<size_t>(h)], 1e9, now);
        service.Connected(1);
        Feed(wire::Hello{wire::PROTOCOL_VERSION, "bench"});
    }
    static server::ServiceLimits Limits() {
        server::ServiceLimits l;
        l.messagesPerSecond = 1e12;
        l.messageBurst = 1e12;
        l.bytesPerSecond = 1e15;
        l.byteBurst = 1e15;
        return l;
    }
    void Feed(const wire::Message& m) { service.Received(1, wire::Encode(m), now); }

    Counting transport;
    platform::Log log;
    server::LocalRoomDirectory directory;
    server::TicketBook tickets;
    server::RoomService service;
    double now = 1000;
};

// JoinRoom of an existing room: the directory look-up, a ticket and the redirect.
void BM_FrontJoinByName(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    Front f(rooms);
    int i = 0;
    for (auto _ : state) {
        f.Feed(wire::JoinRoom{"room-" + std::to_string(i++ % rooms), ""});
        f.now += 1e-6;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrontJoinByName)->Arg(100)->Arg(1000)->Arg(4000);

// JoinRandomRoom that finds the first open room with space: a pass over the directory.
void BM_FrontQuickMatch(benchmark::State& state) {
    Front f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.Feed(wire::JoinRandomRoom{4, ""});
        f.now += 1e-6;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrontQuickMatch)->Arg(100)->Arg(1000)->Arg(4000);

// JoinLobby: LobbyJoined and the room list merged over every host (at most 500 listed).
void BM_FrontRoomList(benchmark::State& state) {
    Front f(static_cast<int>(state.range(0)));
    for (auto _ : state) f.Feed(wire::JoinLobby{});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrontRoomList)->Arg(100)->Arg(1000)->Arg(4000);

// A room host writing all its rooms to the directory (what it does after a change).
void BM_HostPublish(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    server::LocalRoomDirectory directory;
    std::vector<server::DirectoryEntry> mine;
    for (int i = 0; i < rooms; ++i) {
        server::DirectoryEntry e;
        e.name = "room-" + std::to_string(i);
        e.maxPlayers = 4;
        mine.push_back(e);
    }
    double now = 0;
    int change = 0;
    for (auto _ : state) {
        mine[static_cast<size_t>(change % rooms)].playerCount = change % 4;
        ++change;
        directory.PublishHost(0, mine, 30, now += 1e-3);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostPublish)->Arg(100)->Arg(1000);

// A ticket given out and spent.
void BM_TicketIssueAndRedeem(benchmark::State& state) {
    server::TicketBook book;
    server::TicketGrant grant;
    grant.room = "r";
    grant.nickName = "n";
    double now = 0;
    for (auto _ : state) {
        const wire::Ticket t = book.Issue(grant, now);
        server::TicketGrant out;
        benchmark::DoNotOptimize(book.Redeem(t, 0, wire::Operation::JoinRoom, "r", "n", now, out));
        now += 1e-4;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TicketIssueAndRedeem);

}  // namespace

BENCHMARK_MAIN();
