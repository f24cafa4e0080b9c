// The room service's WebSocket side, against a real host on loopback: what a WebSocket peer may
// not do closes it alone, a peer that reads too slowly is closed, and the limits it shares with
// ENet peers hold across both.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/net_fixture.h"
#include "server/raw_peer.h"
#include "support/websocket_client.h"

using namespace platform;
using namespace platform::net;
namespace wire = platform::net::wire;
using nettest::Oversized;
using nettest::RawPeer;
using nettest::Truncated;

namespace {

// A WebSocket peer speaking the protocol by hand.
struct WsPeer {
    explicit WsPeer(std::string origin = "") : client(std::move(origin)) {}
    // Drains all waiting events. The flags stay set once raised, and bytes that do not decode are
    // dropped silently, so a test has to call this inside its pump loop to see anything arrive.
    void Service() {
        TransportEvent e;
        while (client.Poll(e)) {
            if (e.type == TransportEvent::Type::Connected) connected = true;
            if (e.type == TransportEvent::Type::Disconnected) disconnected = true;
            if (e.type == TransportEvent::Type::Received) {
                auto r = wire::Decode(e.bytes);
                if (r.message) received.push_back(std::move(*r.message));
            }
        }
    }
    // Skips the encoder, so that a test can send bytes that are no valid message.
    void SendRaw(const wire::Bytes& bytes) { client.Send(0, bytes, true); }
    void Send(const wire::Message& m) { SendRaw(wire::Encode(m)); }
    // Searches everything received so far: a message from an earlier step satisfies it too, unless
    // received is cleared first.
    template <class T>
    bool Got() const {
        for (const auto& m : received) {
            if (std::holds_alternative<T>(m)) return true;
        }
        return false;
    }
    // Gives the first Closing message's reason, or an empty string if none came, in which case a
    // search for the expected words fails.
    std::string ClosingReason() const {
        for (const auto& m : received) {
            if (const auto* c = std::get_if<wire::Closing>(&m)) return c->reason;
        }
        return "";
    }

    test::WebSocketClient client;
    bool connected = false;
    bool disconnected = false;
    std::vector<wire::Message> received;
};

class WebSocketHostTest : public nettest::NetFixture {
  protected:
    bool RealNetwork() const override { return true; }
    void ConfigureServer(server::ServerOptions& options) override {
        // Port 0 lets the system pick a free one, so ConnectWs has to ask the host for the number.
        options.wsPort = 0;
        options.limits.rejoinGraceSeconds = 0;
        // Runs last, so that a derived fixture can override the values set above.
        Configure(options);
    }
    virtual void Configure(server::ServerOptions&) {}

    // A WebSocket peer that has connected (and, if asked, been welcomed); null if it could not.
    std::unique_ptr<WsPeer> ConnectWs(bool hello, const std::string& origin = "") {
        auto p = std::make_unique<WsPeer>(origin);
        WsPeer* ws = p.get();
        ws->client.Connect("127.0.0.1", host->wsPort(), 2000);
        // Either outcome ends the wait, so a refused handshake does not run into the time-out. The
        // result of the wait is not needed: the connected flag, checked next, covers refusal and
        // time-out alike.
        PumpUntil([&] {
            ws->Service();
            return ws->connected || ws->disconnected;
        });
        if (!ws->connected) return nullptr;
        // Without a Hello the peer stays connected but unwelcomed, for tests that send something
        // else first or expect to be closed.
        if (hello) {
            ws->Send(wire::Hello{wire::PROTOCOL_VERSION, "web"});
            EXPECT_TRUE(PumpUntil([&] {
                ws->Service();
                return ws->Got<wire::Welcome>();
            }));
        }
        return p;
    }
    // Unlike ConnectWs, this does not return null: a failed connection is recorded as a test
    // failure and the peer is handed back all the same.
    std::unique_ptr<RawPeer> ConnectEnet(bool hello) {
        auto p = std::make_unique<RawPeer>(port);
        RawPeer* raw = p.get();
        EXPECT_TRUE(PumpUntil([&] {
            raw->Service();
            return raw->connected;
        }));
        if (hello) {
            raw->Send(wire::Hello{wire::PROTOCOL_VERSION, "desk"});
            EXPECT_TRUE(PumpUntil([&] {
                raw->Service();
                return raw->Got<wire::Welcome>();
            }));
        }
        return p;
    }
};

TEST_F(WebSocketHostTest, WhatAPeerMayNotSendClosesItAloneWithAReason) {
    struct Case {
        const char* what;
        bool hello;
        std::function<void(WsPeer&)> send;
        const char* reason;
    };
    // The reason is a fragment to be found in the host's closing text. The last case skips the
    // Hello, which makes JoinLobby the peer's first message.
    const std::vector<Case> cases = {
        {"oversized", true, [](WsPeer& p) { p.SendRaw(Oversized()); },
         "bytes: over the limit of 65536"},
        {"truncated", true, [](WsPeer& p) { p.SendRaw(Truncated()); }, "malformed message"},
        {"text", true, [](WsPeer& p) { p.client.SendText("hello"); }, "a text message"},
        {"no hello", false, [](WsPeer& p) { p.Send(wire::JoinLobby{}); },
         "the first message must be Hello"},
    };
    // Bystanders of each kind, in a room together, stay.
    auto desk = ConnectEnet(true);
    auto web = ConnectWs(true);
    ASSERT_TRUE(web);
    desk->Send(wire::CreateRoom{"room", {}});
    // The room must exist before the second peer asks to join it.
    ASSERT_TRUE(PumpUntil([&] {
        desk->Service();
        return desk->Got<wire::JoinedRoom>();
    }));
    web->Send(wire::JoinRoom{"room"});
    ASSERT_TRUE(PumpUntil([&] {
        desk->Service();
        web->Service();
        // Waiting for both sides makes sure that the host has the two peers in one room before any
        // misbehaving peer arrives.
        return web->Got<wire::JoinedRoom>() && desk->Got<wire::MemberEntered>();
    }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = ConnectWs(c.hello);
        ASSERT_TRUE(bad);
        c.send(*bad);
        // Waits for the disconnect and not just for the Closing message, so that a peer which is
        // told off but kept would fail.
        EXPECT_TRUE(PumpUntil([&] {
            bad->Service();
            return bad->disconnected;
        }));
        EXPECT_NE(bad->ClosingReason().find(c.reason), std::string::npos) << bad->ClosingReason();
    }
    // The two left are the bystanders. The host may drop its side a little after the peer sees the
    // end, so the count is awaited.
    EXPECT_TRUE(PumpUntil([&] { return host->ConnectionCount() == 2; }));
    // The room still relays both ways.
    wire::Call call;
    call.viewId = 1;
    call.name = "Ping";
    // With Others as the target, a delivery at one peer can only be the other's call, so one
    // delivery at each end proves both directions.
    call.target = wire::Target::Others;
    web->received.clear();
    desk->received.clear();
    desk->Send(call);
    web->Send(call);
    EXPECT_TRUE(PumpUntil([&] {
        desk->Service();
        web->Service();
        return web->Got<wire::CallDelivery>() && desk->Got<wire::CallDelivery>();
    }));
    EXPECT_FALSE(desk->disconnected || web->disconnected);
}

TEST_F(WebSocketHostTest, APlainHttpRequestIsTurnedAway) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(host->wsPort());
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // Valid HTTP, but without the upgrade headers that open a WebSocket.
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string answer;
    bool ended = false;
    // The socket no longer blocks, so recv gives -1 while nothing is there and the pumping goes
    // on. 0 means that the host has closed the connection, and only that ends the wait; an answer
    // in several pieces is put together on the way.
    PumpUntil([&] {
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) answer.append(buffer, static_cast<size_t>(n));
        ended = n == 0;
        return ended;
    });
    ::close(fd);
    EXPECT_TRUE(ended);
    EXPECT_EQ(answer.rfind("HTTP/1.1 403", 0), 0u) << answer;
    EXPECT_EQ(host->ConnectionCount(), 0u);
}

TEST_F(WebSocketHostTest, APeerThatAnswersNoPingIsDroppedAfterThePeerTimeOut) {
    // The fixture's peer time-out is a second: pinged after one idle second, dropped after two.
    auto quiet = ConnectWs(true);
    ASSERT_TRUE(quiet);
    quiet->client.SetReading(false);  // it reads nothing, so it answers no ping
    // 0.8 s is still short of the first ping, so the peer must be there; this rules out a drop
    // that comes too early.
    PumpFor(0.8);
    EXPECT_EQ(host->ConnectionCount(), 1u);
    // 5 s leaves room beyond the two seconds after which the drop is due.
    EXPECT_TRUE(PumpUntil([&] { return host->ConnectionCount() == 0; }, 5.0));
}

class WebSocketSlowReaderTest : public WebSocketHostTest {
  protected:
    // The rate limits are lifted out of reach, so that the flood below can only run into the queue
    // limit. 256 KiB is the room for about sixteen of the 16 KiB calls sent there.
    void Configure(server::ServerOptions& options) override {
        options.maxQueuedBytesPerPeer = 256 * 1024;
        options.limits.messagesPerSecond = options.limits.messageBurst = 1e9;
        options.limits.bytesPerSecond = options.limits.byteBurst = 1e12;
    }
};

TEST_F(WebSocketSlowReaderTest, APeerThatStopsReadingIsClosedAndTheRoomGoesOn) {
    auto desk = ConnectEnet(true);
    auto slow = ConnectWs(true);
    auto other = ConnectWs(true);
    ASSERT_TRUE(slow && other);
    desk->Send(wire::CreateRoom{"room", {}});
    ASSERT_TRUE(PumpUntil([&] {
        desk->Service();
        return desk->Got<wire::JoinedRoom>();
    }));
    slow->Send(wire::JoinRoom{"room"});
    other->Send(wire::JoinRoom{"room"});
    ASSERT_TRUE(PumpUntil([&] {
        slow->Service();
        other->Service();
        return slow->Got<wire::JoinedRoom>() && other->Got<wire::JoinedRoom>();
    }));
    // From here on the slow peer is neither read nor serviced, so what the host relays to it piles
    // up.
    slow->client.SetReading(false);
    wire::Call call;
    call.viewId = 1;
    call.name = "Bulk";
    call.target = wire::Target::Others;
    call.args.push_back(wire::Bytes(16 * 1024, 1));
    // Far more than the socket buffers of loopback hold.
    bool closed = false;
    // At most 4000 calls of 16 KiB, some 62 MiB; the loop ends early once the host has logged the
    // closing.
    for (int i = 0; i < 4000 && !closed; ++i) {
        desk->Send(call);
        // Every 50 calls, about 800 KiB, the host gets time to relay and the other peer reads its
        // share. If it did not, it would fall behind as well and be closed like the slow one.
        if (i % 50 == 0) {
            PumpFor(0.01);
            desk->Service();
            other->Service();
            closed = ServerLogged("reads too slowly");
        }
    }
    // Two connections remain, the sender and the peer that kept reading.
    EXPECT_TRUE(PumpUntil([&] {
        desk->Service();
        other->Service();
        return host->ConnectionCount() == 2;
    }));
    EXPECT_TRUE(ServerLogged("reads too slowly"));
    EXPECT_FALSE(desk->disconnected);
    EXPECT_FALSE(other->disconnected);
}

class WebSocketOriginTest : public WebSocketHostTest {
  protected:
    void Configure(server::ServerOptions& options) override {
        options.wsOrigin = "http://play.example";
    }
};

TEST_F(WebSocketOriginTest, OnlyTheConfiguredOriginIsAccepted) {
    struct Case {
        const char* origin;
        bool accepted;
    };
    for (const Case& c : {Case{"http://play.example", true},
                          Case{"http://elsewhere.example", false}, Case{"", false}}) {
        SCOPED_TRACE(c.origin);
        // A wrong origin fails the handshake itself, so ConnectWs returns null. The Hello is sent
        // only where a Welcome can be expected.
        auto peer = ConnectWs(c.accepted, c.origin);
        EXPECT_EQ(peer != nullptr, c.accepted);
    }
}

class WebSocketAddressCapTest : public WebSocketHostTest {
  protected:
    void Configure(server::ServerOptions& options) override { options.maxPeersPerAddress = 2; }
};

TEST_F(WebSocketAddressCapTest, ConnectionsOfBothKindsCountTowardsTheAddressCap) {
    auto desk = ConnectEnet(true);
    auto web = ConnectWs(true);
    ASSERT_TRUE(web);
    // Over the cap the handshake still succeeds, so that the host can send its reason before it
    // closes. No Welcome would come, hence no Hello.
    auto third = ConnectWs(false);
    ASSERT_TRUE(third);
    EXPECT_TRUE(PumpUntil([&] {
        third->Service();
        return third->disconnected;
    }));
    EXPECT_EQ(third->ClosingReason(), "Too many connections from your address; try again later.");
    EXPECT_EQ(host->ConnectionCount(), 2u);
    // One gone, a place is free again.
    web.reset();
    // The place is free only once the host has noticed the departure, so the next attempt waits
    // for the count to fall.
    EXPECT_TRUE(PumpUntil([&] { return host->ConnectionCount() == 1; }));
    // Connecting alone would work at the cap too; it is the Welcome awaited inside ConnectWs that
    // shows the place was free.
    EXPECT_TRUE(ConnectWs(true));
}

}  // namespace
