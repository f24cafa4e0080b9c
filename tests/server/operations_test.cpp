// The room service as its operators and the wire see it over real ENet: the latest-value
// channel, the metrics page and draining.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/net_fixture.h"
#include "server/metrics_page.h"
#include "server/raw_peer.h"
#include "server/server_host.h"
#include "server/service_stats.h"

namespace wire = platform::net::wire;
using nettest::RawPeer;

namespace {

// The whole answer to an HTTP/1.0 GET of path, read until the server closes; empty when nothing
// answers.
std::string HttpGet(uint16_t port, const std::string& path) {
    // The socket blocks and has no timeout, so the loop below ends only when the server closes or
    // the connection fails.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: localhost\r\n\r\n";
        // A short send counts as no answer: the server would wait for the rest of a request that
        // never comes.
        if (send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buf[4096];
            ssize_t n;
            // Zero is the server's close and a negative value an error; either ends the answer
            // with what has come so far.
            while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
                answer.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    return answer;
}

class OperationsTest : public nettest::NetFixture {
  protected:
    // RawPeer talks through a UDP socket of its own, so the service must listen on a real port
    // too.
    bool RealNetwork() const override { return true; }

    // Connects, says hello and waits for the Welcome. Its checks are EXPECTs, so a peer comes back
    // even when a step failed.
    std::unique_ptr<RawPeer> Welcomed(const std::string& nick) {
        auto p = std::make_unique<RawPeer>(port);
        RawPeer* raw = p.get();
        // ENet takes no packets for a peer that has not finished connecting, so the Hello has to
        // wait for the connect event.
        EXPECT_TRUE(PumpUntil([&] {
            raw->Service();
            return raw->connected;
        }));
        raw->Send(wire::Hello{wire::PROTOCOL_VERSION, nick});
        EXPECT_TRUE(PumpUntil([&] {
            raw->Service();
            return raw->Got<wire::Welcome>();
        }));
        return p;
    }
    // Sends a room request and waits for its answer: JoinedRoom or OperationFailed.
    void Ask(RawPeer& p, const wire::Message& m) {
        // Without this an answer to an earlier request would end the wait at once. The two vectors
        // run in parallel and must be cleared together.
        p.received.clear();
        p.channels.clear();
        p.Send(m);
        EXPECT_TRUE(PumpUntil([&] {
            p.Service();
            return p.Got<wire::JoinedRoom>() || p.Got<wire::OperationFailed>();
        }));
    }
    // Gives the first match, not the newest. The pointer leads into p.received, so it is good only
    // until the next Service or Ask on that peer. channel is written only on a match.
    template <class T>
    static const T* Find(const RawPeer& p, uint8_t* channel = nullptr) {
        for (size_t i = 0; i < p.received.size(); ++i) {
            if (const T* m = std::get_if<T>(&p.received[i])) {
                if (channel) *channel = p.channels[i];
                return m;
            }
        }
        return nullptr;
    }
    // View and name stay the same from call to call, so one clock can take the place of another;
    // only the fill tells them apart.
    static wire::Call Clock(double fill, wire::Buffering buffering = wire::Buffering::Latest) {
        return {1, "UpdateTimerRPC", wire::Target::Others, 0, buffering, false, {fill}};
    }
};

TEST_F(OperationsTest, LatestValueCallsTravelUnreliableOnTheirChannelAndLateJoinersGetTheNewest) {
    std::unique_ptr<RawPeer> master = Welcomed("master");
    std::unique_ptr<RawPeer> member = Welcomed("member");
    Ask(*master, wire::CreateRoom{"r", {4, true, true}});
    Ask(*member, wire::JoinRoom{"r"});
    // Ask is also content with OperationFailed, so success needs a check of its own.
    ASSERT_TRUE(Find<wire::JoinedRoom>(*member));

    // A plain call keeps to the reliable channel, the clock goes on its own.
    master->Send(wire::Call{1, "Move", wire::Target::Others, 0, wire::Buffering::None, false, {}});
    // Send would use the reliable channel, so the clock is encoded by hand and goes out
    // unreliable.
    master->SendRaw(wire::Encode(Clock(0.75)), wire::LATEST_CHANNEL, false);
    ASSERT_TRUE(PumpUntil([&] {
        member->Service();
        return member->received.size() >= 3;  // JoinedRoom and the two calls
    }));
    // Index 0 is the JoinedRoom, since Ask cleared the Welcome. The two calls travel on separate
    // channels and may arrive in either order, so each is told by its name.
    for (size_t i = 1; i < member->received.size(); ++i) {
        const auto& d = std::get<wire::CallDelivery>(member->received[i]);
        EXPECT_EQ(member->channels[i],
                  d.name == "Move" ? wire::RELIABLE_CHANNEL : wire::LATEST_CHANNEL)
            << d.name;
    }
    // Sent only after 0.75 has arrived, and waited for in turn, so the room surely holds 0.5
    // before the late peer joins.
    master->SendRaw(wire::Encode(Clock(0.5)), wire::LATEST_CHANNEL, false);
    ASSERT_TRUE(PumpUntil([&] {
        member->Service();
        return member->received.size() >= 4;
    }));

    // The room kept the newest copy; a late joiner gets it reliably, before anything live.
    std::unique_ptr<RawPeer> late = Welcomed("late");
    Ask(*late, wire::JoinRoom{"r"});
    // Ask returns on JoinedRoom; the kept call may still be on its way.
    ASSERT_TRUE(PumpUntil([&] {
        late->Service();
        return Find<wire::CallDelivery>(*late) != nullptr;
    }));
    // 99 is neither channel, so the check below cannot pass on a value that Find never set.
    uint8_t channel = 99;
    const wire::CallDelivery* kept = Find<wire::CallDelivery>(*late, &channel);
    // 0.75 and 0.5 have exact binary forms, so comparing the doubles for equality is sound.
    EXPECT_EQ(std::get<double>(kept->args.at(0)), 0.5);
    EXPECT_EQ(channel, wire::RELIABLE_CHANNEL);
    // Move, 0.75 and 0.5 make three; the copy replayed to the late joiner is not a call coming in.
    EXPECT_EQ(service().counters().callsIn, 3u);
}

TEST_F(OperationsTest, OnlyLatestValueCallsMayUseTheirChannel) {
    struct Case {
        const char* what;
        wire::Message message;
    };
    const Case cases[] = {
        {"a room request", wire::JoinLobby{}},
        {"a kept call", Clock(0.5, wire::Buffering::Buffered)},
        {"a plain call", Clock(0.5, wire::Buffering::None)},
    };
    // Each case needs a fresh peer, because the service disconnects the one that broke the rule.
    for (const Case& c : cases) {
        std::unique_ptr<RawPeer> p = Welcomed("p");
        // The bytes are well formed in each case, so only the choice of channel can be at fault.
        p->SendRaw(wire::Encode(c.message), wire::LATEST_CHANNEL, false);
        EXPECT_TRUE(PumpUntil([&] {
            p->Service();
            return p->disconnected;
        })) << c.what;
        // A disconnect could have other causes; the reason ties it to the channel rule.
        EXPECT_EQ(p->ClosingReason(), "only latest-value calls travel on channel 1") << c.what;
    }
}

TEST_F(OperationsTest, TheMetricsPageServesTheHostsFiguresOverHttp) {
    server::MetricsPage page;
    std::string error;
    // The page's callback keeps a reference to these figures. The host belongs to the fixture and
    // outlives the page, which is local to the test.
    const server::HostStats& stats = host->stats();
    ASSERT_TRUE(page.Start(
        "127.0.0.1", 0, [&stats] { return server::MetricsText({stats.Read()}); }, error))
        << error;
    // Port 0 let the system choose, so the real number has to be asked for.
    ASSERT_NE(page.port(), 0);

    std::unique_ptr<RawPeer> a = Welcomed("a");
    std::unique_ptr<RawPeer> b = Welcomed("b");
    Ask(*a, wire::CreateRoom{"r", {4, true, true}});
    Ask(*b, wire::JoinRoom{"r"});
    for (int i = 0; i < 5; ++i)
        a->Send(wire::Call{1, "Move", wire::Target::Others, 0, {}, false, {}});
    ASSERT_TRUE(PumpUntil([&] {
        b->Service();
        // The JoinedRoom and five deliveries.
        return b->received.size() >= 6;
    }));
    // The gauges are published a few times a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The pause only lets time pass; this turn gives the host its chance to publish figures that
    // include the five calls.
    host->Service(0);

    // HttpGet blocks the test's thread, so the page has to answer from another one.
    const std::string page200 = HttpGet(page.port(), "/metrics");
    // rfind from position 0 matches only at the start, so this asks whether the answer begins with
    // the status.
    EXPECT_EQ(page200.rfind("HTTP/1.1 200", 0), 0u) << page200;
    // Five calls to Others in a room of two give 5 × 1 = 5 deliveries. The line break after each
    // figure keeps a 1 from matching a 10.
    for (const char* line :
         {"# TYPE homeward_rooms gauge\n", "homeward_rooms{host=\"0\"} 1\n",
          "homeward_members{host=\"0\"} 2\n", "homeward_connections{host=\"0\"} 2\n",
          "# TYPE homeward_calls_received_total counter\n",
          "homeward_calls_received_total{host=\"0\"} 5\n",
          "homeward_deliveries_sent_total{host=\"0\"} 5\n",
          "# TYPE homeward_relay_latency_seconds histogram\n"}) {
        EXPECT_NE(page200.find(line), std::string::npos) << line << " missing from\n" << page200;
    }
    EXPECT_NE(page200.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    EXPECT_EQ(HttpGet(page.port(), "/").rfind("HTTP/1.1 404", 0), 0u);
}

TEST_F(OperationsTest, ADrainingHostServesItsRoomsUntilTheyEmptyButMakesNoNewOnes) {
    std::unique_ptr<RawPeer> a = Welcomed("a");
    std::unique_ptr<RawPeer> b = Welcomed("b");
    Ask(*a, wire::CreateRoom{"r", {4, true, true}});
    // Sixty seconds is far longer than the test runs, so only the emptying of the room can end
    // this drain.
    host->BeginDrain(60, "closing soon");
    ASSERT_TRUE(PumpUntil([&] {
        a->Service();
        b->Service();
        // The notice goes to a, who is in a room, and to b, who is in none.
        return Find<wire::ServiceNotice>(*a) && Find<wire::ServiceNotice>(*b);
    }));
    EXPECT_EQ(Find<wire::ServiceNotice>(*a)->text, "closing soon");

    // Each of these could make a room. The random join is refused as well, though room r still
    // takes b by name further down.
    for (const wire::Message& m : {wire::Message{wire::CreateRoom{"s", {4, true, true}}},
                                   wire::Message{wire::JoinOrCreateRoom{"s", {4, true, true}}},
                                   wire::Message{wire::JoinRandomRoom{}}}) {
        Ask(*b, m);
        const wire::OperationFailed* f = Find<wire::OperationFailed>(*b);
        ASSERT_TRUE(f) << wire::MessageName(m);
        EXPECT_EQ(f->code, wire::ErrorCode::ServiceClosing) << wire::MessageName(m);
    }
    Ask(*b, wire::JoinRoom{"r"});
    EXPECT_TRUE(Find<wire::JoinedRoom>(*b)) << "the room goes on taking its members";
    EXPECT_FALSE(host->Drained());

    a->Send(wire::LeaveRoom{});
    b->Send(wire::LeaveRoom{});
    // The last member's leaving empties the room, and that ends the drain long before its limit.
    EXPECT_TRUE(PumpUntil([&] {
        a->Service();
        b->Service();
        return host->Drained();
    }));
}

TEST_F(OperationsTest, ADrainEndsAtItsTimeLimitWhileRoomsRemain) {
    std::unique_ptr<RawPeer> a = Welcomed("a");
    Ask(*a, wire::CreateRoom{"r", {4, true, true}});
    host->BeginDrain(0.3, "closing soon");
    // Neither end has come yet: the room has a member and the 0.3 seconds have only begun.
    EXPECT_FALSE(host->Drained());
    EXPECT_TRUE(PumpUntil([&] {
        a->Service();
        return host->Drained();
    }));
    // The room is still there, so it was the time limit that ended the drain.
    EXPECT_EQ(service().RoomCount(), 1u);
}

}  // namespace
