// The lobby front and room hosts of a group as services on one clock, without sockets: the
// directory, the redirects and the tickets.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "server/room_directory.h"
#include "server/room_service.h"
#include "server/tickets.h"

namespace wire = platform::net::wire;
using server::PeerId;

namespace {

// One service of the group with a transport that writes down what it sends.
struct Node final : server::Transport {
    struct Sent {
        PeerId peer;
        wire::Message message;
    };
    Node() : capture(log), service(*this, log) {}
    void Send(std::span<const PeerId> peers, std::span<const uint8_t> bytes) override {
        wire::DecodeResult r = wire::Decode(bytes);
        EXPECT_TRUE(r.message) << r.error;
        for (PeerId p : peers) sent.push_back({p, *r.message});
    }
    void Close(PeerId peer) override { closed.push_back(peer); }
    template <class T>
    std::vector<T> All(PeerId peer) const {
        std::vector<T> out;
        for (const Sent& s : sent) {
            if (s.peer != peer) continue;
            if (const T* m = std::get_if<T>(&s.message)) out.push_back(*m);
        }
        return out;
    }
    template <class T>
    T Last(PeerId peer) const {
        std::vector<T> all = All<T>(peer);
        EXPECT_FALSE(all.empty()) << "peer " << peer << " got no " << typeid(T).name();
        return all.empty() ? T{} : all.back();
    }
    // The room list a lobby member holds: its last whole list with the changes since applied.
    wire::RoomList Listed(PeerId peer) const {
        wire::RoomList list;
        for (const Sent& s : sent) {
            if (s.peer != peer) continue;
            if (const auto* whole = std::get_if<wire::RoomList>(&s.message)) list = *whole;
            if (const auto* c = std::get_if<wire::RoomListChanges>(&s.message)) {
                list.roomCount = c->roomCount;
                for (const std::string& gone : c->removed) {
                    std::erase_if(list.rooms, [&](const auto& e) { return e.name == gone; });
                }
                for (const wire::RoomListEntry& e : c->changed) {
                    auto it = std::find_if(list.rooms.begin(), list.rooms.end(),
                                           [&](const auto& r) { return r.name == e.name; });
                    if (it != list.rooms.end()) {
                        *it = e;
                    } else {
                        list.rooms.push_back(e);
                    }
                }
            }
        }
        return list;
    }

    std::vector<Sent> sent;
    std::vector<PeerId> closed;
    platform::Log log;
    platform::LogCapture capture;
    server::RoomService service;
};

constexpr uint16_t HOST_PORTS[] = {9001, 9002};

// A front and two room hosts sharing a directory and a ticket book.
struct Group {
    Group() {
        server::GroupRole role;
        role.directory = &directory;
        role.tickets = &tickets;
        role.hostPorts = {HOST_PORTS[0], HOST_PORTS[1]};
        front.service.JoinGroup(role);
        for (int i = 0; i < 2; ++i) {
            server::GroupRole r;
            r.directory = &directory;
            r.tickets = &tickets;
            r.host = i;
            hosts[i].service.JoinGroup(r);
        }
    }
    void Hello(Node& n, PeerId peer, const std::string& nick) {
        n.service.Connected(peer);
        Feed(n, peer, wire::Hello{wire::PROTOCOL_VERSION, nick});
    }
    void Feed(Node& n, PeerId peer, const wire::Message& m) {
        n.service.Received(peer, wire::Encode(m), now);
    }
    // Asks the front (as a new peer of that nickname) and returns its redirect.
    wire::Redirect Ask(PeerId peer, const std::string& nick, const wire::Message& m) {
        Hello(front, peer, nick);
        Feed(front, peer, m);
        return front.Last<wire::Redirect>(peer);
    }
    int HostOf(const wire::Redirect& r) const { return r.port == HOST_PORTS[0] ? 0 : 1; }
    // Goes where the front said, as a client does: Hello, then the ticket.
    wire::JoinedRoom Follow(PeerId peer, const std::string& nick, const wire::Redirect& r) {
        Node& h = hosts[HostOf(r)];
        Hello(h, peer, nick);
        Feed(h, peer, wire::UseTicket{r.operation, r.name, r.ticket});
        Tick(0.05);  // the host writes its rooms to the directory
        return h.Last<wire::JoinedRoom>(peer);
    }
    void Tick(double seconds) {
        now += seconds;
        for (Node& h : hosts) h.service.Tick(now);
        front.service.Tick(now);
    }

    server::LocalRoomDirectory directory;
    server::TicketBook tickets;
    Node front;
    Node hosts[2];
    double now = 100;
};

wire::RoomOptions Max(int players) {
    wire::RoomOptions o;
    o.maxPlayers = players;
    return o;
}

std::vector<std::string> Names(const wire::RoomList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.rooms) out.push_back(e.name);
    return out;
}

}  // namespace

TEST(HostGroupTest, TheFrontListsEveryHostsRoomsAndSendsEachRequestToItsHost) {
    Group g;
    const wire::Redirect a = g.Ask(1, "one", wire::CreateRoom{"a", Max(2)});
    EXPECT_EQ(a.operation, wire::Operation::CreateRoom);
    EXPECT_EQ(a.name, "a");
    EXPECT_TRUE(a.host.empty()) << "the address the front was reached at";
    EXPECT_TRUE(g.Follow(1, "one", a).created);
    // The next create goes to the host with fewer members.
    const wire::Redirect b = g.Ask(2, "two", wire::JoinOrCreateRoom{"b", Max(4)});
    EXPECT_NE(g.HostOf(b), g.HostOf(a));
    EXPECT_TRUE(g.Follow(2, "two", b).created);

    g.Hello(g.front, 3, "lobby");
    g.Feed(g.front, 3, wire::JoinLobby{});
    wire::RoomList list = g.front.Last<wire::RoomList>(3);
    EXPECT_EQ(list.roomCount, 2u);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));

    // A join by name goes to the room's host and meets its creator there.
    const wire::Redirect toA = g.Ask(4, "four", wire::JoinRoom{"a"});
    EXPECT_EQ(toA.port, a.port);
    const wire::JoinedRoom joined = g.Follow(4, "four", toA);
    EXPECT_FALSE(joined.created);
    EXPECT_EQ(joined.members.size(), 2u);
    EXPECT_EQ(g.hosts[g.HostOf(a)].Last<wire::MemberEntered>(1).member.nickName, "four");

    // The lobby hears of the change once the host has written it and the interval is over.
    g.Tick(0.3);
    list = g.front.Listed(3);
    EXPECT_EQ(g.front.All<wire::RoomList>(3).size(), 1u) << "changes, not whole lists";
    ASSERT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.rooms[0].playerCount, 2) << "a is full now";

    // A quick match finds the open room on whichever host has it; names stay unique over hosts.
    const wire::Redirect random = g.Ask(5, "five", wire::JoinRandomRoom{0, ""});
    EXPECT_EQ(random.name, "b");
    EXPECT_EQ(random.port, b.port);
    EXPECT_EQ(g.Follow(5, "five", random).members.size(), 2u);
    g.Hello(g.front, 6, "six");
    g.Feed(g.front, 6, wire::CreateRoom{"a", Max(4)});
    EXPECT_EQ(g.front.Last<wire::OperationFailed>(6).code, wire::ErrorCode::RoomExists);
    g.Feed(g.front, 6, wire::JoinRoom{"nowhere"});
    EXPECT_EQ(g.front.Last<wire::OperationFailed>(6).code, wire::ErrorCode::NoSuchRoom);
    g.Feed(g.front, 6, wire::JoinRandomRoom{3, ""});
    EXPECT_EQ(g.front.Last<wire::OperationFailed>(6).code, wire::ErrorCode::NoRandomMatch);
    // A name on its way to a host is taken as well.
    const wire::Redirect c = g.Ask(7, "seven", wire::CreateRoom{"c", Max(4)});
    g.Feed(g.front, 6, wire::CreateRoom{"c", Max(4)});
    EXPECT_EQ(g.front.Last<wire::OperationFailed>(6).code, wire::ErrorCode::RoomExists);
    // Two quick matches asking for the same new room at once end up together.
    const wire::Redirect first = g.Ask(8, "eight", wire::JoinOrCreateRoom{"q", Max(2)});
    const wire::Redirect second = g.Ask(9, "nine", wire::JoinOrCreateRoom{"q", Max(2)});
    EXPECT_EQ(first.port, second.port);
    EXPECT_TRUE(g.Follow(9, "nine", second).created);
    EXPECT_EQ(g.Follow(8, "eight", first).members.size(), 2u);
    (void)c;
}

TEST(HostGroupTest, AHostRefusesEveryJoinWithoutAGoodTicketAndNeverLogsOne) {
    struct Case {
        const char* what;
        const char* why;  // in the refusal and the log line
    };
    const std::vector<Case> cases = {
        {"no ticket", "only with a ticket from the lobby front"},
        {"forged", "not a ticket the front gave out"},
        {"expired", "expired"},
        {"reused", "already used"},
        {"another room", "for another room"},
        {"another member", "for another member"},
        {"another host", "for another room host"},
        {"another request", "for another request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Group g;
        wire::Redirect r = g.Ask(1, "one", wire::CreateRoom{"r", Max(4)});
        Node& host = g.hosts[g.HostOf(r)];
        std::string nick = "one";
        wire::UseTicket use{r.operation, r.name, r.ticket};
        const std::string what = c.what;
        if (what == "forged") {
            use.ticket[3] ^= 0x40;
        } else if (what == "expired") {
            g.Tick(server::TicketBook::TICKET_SECONDS + 0.5);
        } else if (what == "reused") {
            g.Follow(1, "one", r);
            g.Feed(host, 1, wire::LeaveRoom{});
        } else if (what == "another room") {
            use.name = "s";
        } else if (what == "another member") {
            nick = "thief";
        } else if (what == "another request") {
            use.operation = wire::Operation::JoinRoom;
        }
        Node& shownTo = what == "another host" ? g.hosts[1 - g.HostOf(r)] : host;
        g.Hello(shownTo, 2, nick);
        if (what == "no ticket") {
            g.Feed(shownTo, 2, wire::CreateRoom{"r", Max(4)});
        } else {
            g.Feed(shownTo, 2, use);
        }
        const wire::OperationFailed f = shownTo.Last<wire::OperationFailed>(2);
        EXPECT_EQ(f.code, wire::ErrorCode::BadTicket);
        EXPECT_NE(f.reason.find(c.why), std::string::npos) << f.reason;
        EXPECT_TRUE(shownTo.All<wire::JoinedRoom>(2).empty());
        bool named = false;
        for (const platform::LogEntry& e : shownTo.capture.Entries()) {
            if (e.level == platform::LogLevel::Warning &&
                e.text.find("peer 2 '" + nick + "'") != std::string::npos &&
                e.text.find(c.why) != std::string::npos) {
                named = true;
            }
            // Neither the bytes nor their hexadecimal form reach a log line.
            std::string hex;
            for (uint8_t b : r.ticket) {
                char two[3];
                std::snprintf(two, sizeof two, "%02x", b);
                hex += two;
            }
            EXPECT_EQ(e.text.find(std::string(r.ticket.begin(), r.ticket.end())),
                      std::string::npos);
            EXPECT_EQ(e.text.find(hex.substr(0, 8)), std::string::npos);
        }
        EXPECT_TRUE(named) << "a warning naming the peer and why";
    }
}

TEST(HostGroupTest, TheDirectoryDropsAHostThatStopsWritingAndTheFrontChecksWhatItReads) {
    Group g;
    g.Follow(1, "one", g.Ask(1, "one", wire::CreateRoom{"a", Max(4)}));
    g.Follow(2, "two", g.Ask(2, "two", wire::CreateRoom{"b", Max(4)}));
    g.Tick(0.1);
    ASSERT_EQ(g.directory.Entries(g.now).size(), 2u);
    const int hostOfA = g.directory.Find("a", g.now)->host;
    // Entries from outside are input like any other: a bad one is logged and not listed.
    server::DirectoryEntry bad;
    bad.name = std::string(100, 'x');
    g.directory.PublishHost(1 - hostOfA, {bad}, 1000, g.now);
    server::DirectoryEntry stray;
    stray.name = "stray";
    stray.host = 7;
    g.directory.PublishHost(7, {stray}, 1000, g.now);
    g.Hello(g.front, 3, "lobby");
    g.Feed(g.front, 3, wire::JoinLobby{});
    EXPECT_EQ(Names(g.front.Last<wire::RoomList>(3)), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(g.front.capture.Contains("a room name out of bounds"));
    EXPECT_TRUE(g.front.capture.Contains("a room host that does not exist"));
    g.Feed(g.front, 3, wire::JoinRoom{"stray"});
    EXPECT_EQ(g.front.Last<wire::OperationFailed>(3).code, wire::ErrorCode::InvalidRequest);

    // The host of "a" goes quiet; once its entries' time is over, the lobby no longer lists it
    // and a quick match is not sent there.
    for (int i = 0; i < 40; ++i) {
        g.now += 1;
        g.hosts[1 - hostOfA].service.Tick(g.now);
        g.front.service.Tick(g.now);
    }
    EXPECT_FALSE(g.directory.Find("a", g.now));
    EXPECT_TRUE(g.directory.Find("b", g.now)) << "the other host keeps writing";
    g.Feed(g.front, 3, wire::JoinRandomRoom{0, ""});
    EXPECT_EQ(g.front.Last<wire::Redirect>(3).name, "b");
}
