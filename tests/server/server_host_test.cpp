#include "server/server_host.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/net_fixture.h"
#include "server/raw_peer.h"

using namespace platform;
using namespace platform::net;
namespace wire = platform::net::wire;
using nettest::Member;
using nettest::Oversized;
using nettest::RawPeer;
using nettest::Truncated;

namespace {

class ServerHostTest : public nettest::NetFixture {
  protected:
    bool RealNetwork() const override { return true; }  // raw ENet peers against the host
    // A short grace: a seat of a peer that vanished is given up within seconds of wall time.
    void ConfigureServer(server::ServerOptions& options) override {
        options.limits.rejoinGraceSeconds = 2;
    }
    std::unique_ptr<RawPeer> Connect(bool hello, const char* from = nullptr) {
        auto p = std::make_unique<RawPeer>(port, from);
        RawPeer* raw = p.get();
        EXPECT_TRUE(PumpUntil([&] {
            raw->Service();
            return raw->connected;
        }));
        if (hello) {
            raw->Send(wire::Hello{wire::PROTOCOL_VERSION, "mallory"});
            EXPECT_TRUE(PumpUntil([&] {
                raw->Service();
                return raw->Got<wire::Welcome>();
            }));
        }
        return p;
    }
};

}  // namespace

TEST_F(ServerHostTest, AMaliciousClientIsClosedWhileAMatchInAnotherRoomGoesOn) {
    // The match: two members exchanging calls in their own room throughout.
    Member& x = AddMember("x");
    Member& y = AddMember("y");
    Enter(x, "match");
    Enter(y, "match");
    std::vector<int> seen;
    NetworkView* vx;
    {
        Device::Scope s(x.device());
        vx = x.device().CreateObject("Net")->AddComponent<NetworkView>();
        vx->viewID = 1;
    }
    {
        Device::Scope s(y.device());
        auto* vy = y.device().CreateObject("Net")->AddComponent<NetworkView>();
        vy->viewID = 1;
        vy->Register("Move", [&seen](int32_t n) { seen.push_back(n); });
    }
    int sent = 0;
    auto matchFrame = [&] {
        Device::Scope s(x.device());
        vx->Call("Move", Target::Others, sent++);
    };

    struct Case {
        const char* what;
        bool hello;
        std::function<void(RawPeer&)> attack;
        const char* logged;  // in the server's reason for closing
    };
    std::vector<Case> cases = {
        {"garbage", true,
         [](RawPeer& p) {
             p.SendRaw({0xc1, 0xff, 0x00, 0x13});
         },
         "malformed message"},
        {"truncated", true, [](RawPeer& p) { p.SendRaw(Truncated()); }, "malformed message"},
        {"unknown type", true,
         [](RawPeer& p) {
             p.SendRaw({0x91, 0x63});
         },
         "unknown message type 99"},
        {"oversized", true, [](RawPeer& p) { p.SendRaw(Oversized()); }, "over the limit of 65536"},
        {"over ENet's limit", true, [](RawPeer& p) { p.SendRaw(wire::Bytes(300 * 1024, 0x90)); },
         "message of 307200 bytes: over the limit of 65536"},
        {"long room name", true,
         [](RawPeer& p) {
             p.Send(wire::CreateRoom{std::string(65, 'r'), {}});
         },
         "name is too long"},
        {"long nickname", false,
         [](RawPeer& p) {
             p.Send(wire::Hello{wire::PROTOCOL_VERSION, std::string(33, 'n')});
         },
         "nickName is too long"},
        {"invalid UTF-8", true, [](RawPeer& p) { p.Send(wire::JoinRoom{"bad\xc3\x28"}); },
         "not valid UTF-8"},
        {"long theme", true,
         [](RawPeer& p) {
             p.Send(wire::JoinOrCreateRoom{"themed", {4, true, true, std::string(17, 't')}});
         },
         "theme is too long"},
        {"flood", true,
         [](RawPeer& p) {
             for (int i = 0; i < 2000; ++i) p.Send(wire::JoinLobby{});
         },
         "rate limit"},
        {"no hello", false, [](RawPeer& p) { p.Send(wire::JoinLobby{}); },
         "first message must be Hello"},
        {"forged delivery", true,
         [](RawPeer& p) {
             p.Send(wire::CallDelivery{1, true, 1, "Move", {int64_t{-1}}});
         },
         "may not send CallDelivery"},
        {"format string nickname", false,
         [](RawPeer& p) {
             p.Send(wire::Hello{wire::PROTOCOL_VERSION, "%s%n\n[error] x"});
             p.Send(wire::CreateRoom{"", {}});
             p.SendRaw({0x00});
         },
         "'%s%n\\x0a[error] x'"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RawPeer> raw = Connect(c.hello);
        c.attack(*raw);
        bool closed = PumpUntil(
            [&] {
                raw->Service();
                matchFrame();
                return raw->disconnected;
            },
            3.0);
        EXPECT_TRUE(closed) << c.what;
        EXPECT_TRUE(ServerLogged(c.logged)) << c.what;
        EXPECT_FALSE(raw->ClosingReason().empty()) << c.what << ": the peer is told why";
    }
    EXPECT_TRUE(PumpUntil([&] { return static_cast<int>(seen.size()) == sent; }));
    for (int i = 0; i < sent; ++i) ASSERT_EQ(seen[i], i);
    EXPECT_TRUE(x.client->InRoom() && y.client->InRoom());
    EXPECT_EQ(y.client->PlayerList().size(), 2u);
}

TEST_F(ServerHostTest, AnotherProtocolVersionIsRefusedWithAClearReason) {
    std::unique_ptr<RawPeer> raw = Connect(false);
    raw->Send(wire::Hello{99, "old"});
    // Waiting for the disconnect is enough to have the reason too, since it is sent before the
    // connection closes.
    ASSERT_TRUE(PumpUntil([&] {
        raw->Service();
        return raw->disconnected;
    }));
    EXPECT_EQ(raw->ClosingReason(),
              "protocol version 99 is not supported; this server speaks version " +
                  std::to_string(wire::PROTOCOL_VERSION));
}

TEST_F(ServerHostTest, NonMastersCannotChangeTheRoomFlags) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    Enter(a, "r");
    Enter(b, "r");
    std::unique_ptr<RawPeer> raw = Connect(true);
    // The three requests go out without waiting for replies. Reliable delivery keeps their order,
    // so the peer has joined by the time the other two are judged.
    raw->Send(wire::JoinRoom{"r"});
    raw->Send(wire::SetRoomFlags{false, false});
    raw->Send(wire::LoadLevel{"Elsewhere"});
    ASSERT_TRUE(PumpUntil([&] {
        raw->Service();
        // The level request was sent last, so once its refusal is logged the flags request has
        // been handled too and needs no wait of its own.
        return ServerLogged("may not load a level for the room; refused");
    }));
    EXPECT_TRUE(ServerLogged("may not change the room's open and visible flags; refused"));
    const server::Room* room = host->service().FindRoom("r");
    // Both flags were requested false, so finding both still true shows that neither was applied.
    EXPECT_TRUE(room->options().isOpen && room->options().isVisible);
    EXPECT_EQ(room->level(), "");
    // The member's own client does not even ask.
    Device::Scope s(b.device());
    EXPECT_FALSE(b.client->SetRoomOpen(false));
}

TEST_F(ServerHostTest, ARawPeerThatVanishesHandsItsMasterRoleOnAtOnceAndIsReportedLeftLater) {
    std::unique_ptr<RawPeer> raw = Connect(true);
    raw->Send(wire::CreateRoom{"r", {4, true, true}});
    ASSERT_TRUE(PumpUntil([&] {
        raw->Service();
        return raw->Got<wire::JoinedRoom>();
    }));
    Member& b = AddMember("b");
    Enter(b, "r");
    EXPECT_FALSE(b.client->IsMasterClient());
    raw->Vanish();
    ASSERT_TRUE(PumpUntil([&] { return b.client->IsMasterClient(); }, 10.0));
    EXPECT_FALSE(b.recorder.Has("gone 1"));  // its seat is held for a rejoin
    ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("gone 1"); }, 10.0));
}

class ServerHostFullTest : public ServerHostTest {
  protected:
    void ConfigureServer(server::ServerOptions& options) override { options.maxPeers = 2; }
};

TEST_F(ServerHostFullTest, AConnectionBeyondTheLimitIsToldTheServiceIsFull) {
    Member& a = AddMember("a");
    AddMember("b");
    test::Harness h;
    NetworkClient& c = NetworkClient::Of(h.device());
    nettest::Recorder r;
    c.AddCallbackTarget(&r);
    NetworkSettings settings = Settings();
    int starts = 0;
    settings.startLocalService = [&](const std::string&, uint16_t) {
        ++starts;
        return false;
    };
    auto connect = [&] {
        Device::Scope s(h.device());
        r.events.clear();
        ASSERT_TRUE(c.ConnectUsingSettings(settings));
        ASSERT_TRUE(PumpUntil([&] {
            h.Step();
            return c.IsConnected() || c.IsDisconnected();
        }));
    };
    connect();
    EXPECT_TRUE(r.Has("disconnected server full"));
    EXPECT_EQ(c.disconnectCause(), DisconnectCause::ServerFull);
    EXPECT_EQ(c.disconnectReason(), "The room service is full; try again later.");
    EXPECT_EQ(starts, 0);  // a full service answers: no service of its own is started for it
    EXPECT_TRUE(ServerLogged("further ones are told it is full"));
    EXPECT_EQ(host->ConnectionCount(), 2u);

    // Once someone goes, there is room again.
    {
        Device::Scope s(a.device());
        a.client->Disconnect();
    }
    ASSERT_TRUE(PumpUntil([&] { return host->ConnectionCount() == 1; }));
    connect();
    EXPECT_TRUE(c.IsConnected());
}

TEST_F(ServerHostTest, EverythingThatHasArrivedIsRelayedWithinOneServiceCall) {
    std::unique_ptr<RawPeer> sender = Connect(true);
    std::unique_ptr<RawPeer> receiver = Connect(true);
    sender->Send(wire::CreateRoom{"r", {4, true, true}});
    ASSERT_TRUE(PumpUntil([&] {
        sender->Service();
        return sender->Got<wire::JoinedRoom>();
    }));
    receiver->Send(wire::JoinRoom{"r"});
    ASSERT_TRUE(PumpUntil([&] {
        receiver->Service();
        return receiver->Got<wire::JoinedRoom>();
    }));
    // One datagram per call, more than ENet reads in one go, all waiting in the server's socket.
    constexpr int CALLS = 300;
    for (int i = 0; i < CALLS; ++i) {
        sender->Send(wire::Call{
            1, "Tick", wire::Target::Others, 0, wire::Buffering::None, false, {int64_t{i}}});
    }
    host->Service(100);
    // The server is not serviced again: every delivery has to be on its way already.
    std::vector<int64_t> got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (static_cast<int>(got.size()) < CALLS && std::chrono::steady_clock::now() < end) {
        receiver->Service();
        for (auto& m : receiver->received) {
            if (auto* d = std::get_if<wire::CallDelivery>(&m))
                got.push_back(std::get<int64_t>(d->args[0]));
        }
        receiver->received.clear();
        receiver->channels.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(static_cast<int>(got.size()), CALLS);
    for (int i = 0; i < CALLS; ++i) ASSERT_EQ(got[i], i);
    EXPECT_GE(host->traffic().datagramsReceived, static_cast<uint64_t>(CALLS));
}

namespace {

// Small limits, so that each way of using up the service's resources shows within a second or
// two. Every attacker sends from its own loopback address; the honest match is on 127.0.0.1.
class ServerHostResourceTest : public ServerHostTest {
  protected:
    void ConfigureServer(server::ServerOptions& options) override {
        options.limits.rejoinGraceSeconds = 2;
        options.limits.helloTimeoutSeconds = 0.5;
        options.limits.maxBufferedBytesPerRoom = 256 * 1024;
        options.limits.memoryBudgetBytes = 1024 * 1024;
        options.maxPeers = 40;
        options.maxPeersPerAddress = 3;
        options.maxPendingPerAddress = 4;
        options.pendingTimeoutMs = 500;
        options.maxQueuedBytesPerPeer = 64 * 1024;
    }
};

wire::Call Kept(int i, size_t bytes) {
    return wire::Call{
        1,     "Fill" + std::to_string(i), wire::Target::All, 0, wire::Buffering::Buffered,
        false, {std::string(bytes, 'x')}};
}

}  // namespace

TEST_F(ServerHostResourceTest, EachWayOfUsingUpTheServiceIsBoundedWhileAMatchGoesOn) {
    Member& x = AddMember("x");
    Member& y = AddMember("y");
    Enter(x, "match");
    Enter(y, "match");
    std::vector<int> seen;
    NetworkView* vx;
    {
        Device::Scope s(x.device());
        vx = x.device().CreateObject("Net")->AddComponent<NetworkView>();
        vx->viewID = 1;
    }
    {
        Device::Scope s(y.device());
        auto* vy = y.device().CreateObject("Net")->AddComponent<NetworkView>();
        vy->viewID = 1;
        vy->Register("Move", [&seen](int32_t n) { seen.push_back(n); });
    }
    int sent = 0;
    auto next = std::chrono::steady_clock::now();
    auto matchFrame = [&] {  // a move every 20 ms, well within the rate limit
        if (std::chrono::steady_clock::now() < next) return;
        next += std::chrono::milliseconds(20);
        Device::Scope s(x.device());
        vx->Call("Move", Target::Others, sent++);
    };
    auto serviceAll = [](std::vector<std::unique_ptr<RawPeer>>& peers) {
        for (auto& p : peers) p->Service();
    };

    // Connections that never say Hello are closed and told.
    {
        std::vector<std::unique_ptr<RawPeer>> silent;
        for (int i = 0; i < 3; ++i) silent.push_back(Connect(false, "127.0.0.2"));
        EXPECT_TRUE(PumpUntil([&] {
            serviceAll(silent);
            matchFrame();
            return std::all_of(silent.begin(), silent.end(),
                               [](auto& p) { return p->disconnected; });
        }));
        EXPECT_EQ(silent[0]->ClosingReason(), "no Hello within 0.5 s of connecting");
    }
    // One address beyond its share is told so; the ones it has stay.
    {
        std::vector<std::unique_ptr<RawPeer>> many;
        for (int i = 0; i < 4; ++i) many.push_back(Connect(i < 3, "127.0.0.3"));
        EXPECT_TRUE(PumpUntil([&] {
            serviceAll(many);
            matchFrame();
            return many[3]->disconnected;
        }));
        EXPECT_EQ(many[3]->ClosingReason(),
                  "Too many connections from your address; try again later.");
        EXPECT_TRUE(ServerLogged("a connection from 127.0.0.3 is refused: it has 3 already"));
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(many[i]->disconnected) << i;
        // Once one of them is gone, the address has room again.
        many[0]->Vanish();
        EXPECT_TRUE(PumpUntil([&] {
            serviceAll(many);
            matchFrame();
            return host->ConnectionCount() == 4;  // the match's two and two of the three
        }));
        std::unique_ptr<RawPeer> again = Connect(true, "127.0.0.3");
        EXPECT_FALSE(again->disconnected);
    }
    // Connects never confirmed, more than the host has slots: a few are answered and dropped
    // soon, the rest never take a slot, and a newcomer gets in meanwhile.
    {
        nettest::HalfOpenConnects flood(port, "127.0.0.4", 200);
        for (int i = 0; i < 20; ++i) {
            host->Service(1);
            matchFrame();
        }
        std::unique_ptr<RawPeer> newcomer = Connect(true, "127.0.0.5");
        EXPECT_FALSE(newcomer->disconnected);
        EXPECT_TRUE(PumpUntil([&] {
            matchFrame();
            return ServerLogged("connects not confirmed within 500 ms");
        }));
        EXPECT_TRUE(ServerLogged("beyond 4 under way from one address (the last from 127.0.0.4)"));
    }
    // A member that reads too slowly is closed before what waits for it grows past its cap.
    {
        std::unique_ptr<RawPeer> sender = Connect(true, "127.0.0.6");
        std::unique_ptr<RawPeer> slow = Connect(true, "127.0.0.7");
        sender->Send(wire::CreateRoom{"slow", {4, true, true}});
        slow->Send(wire::JoinRoom{"slow"});
        ASSERT_TRUE(PumpUntil([&] {
            sender->Service();
            slow->Service();
            return slow->Got<wire::JoinedRoom>();
        }));
        // From here on it reads nothing, nor acknowledges.
        int calls = 0;
        EXPECT_TRUE(PumpUntil([&] {
            sender->Service();
            matchFrame();
            if (calls < 400) {
                sender->Send(wire::Call{
                    1, "Chat", wire::Target::Others, 0, {}, false, {std::string(1000, 'c')}});
                ++calls;
            }
            return ServerLogged("bytes wait to be sent to it: it reads too slowly");
        }));
        EXPECT_TRUE(ServerLogged("closing peer "));
        EXPECT_FALSE(sender->disconnected);
    }
    // Rooms filling their buffers: the budget refuses a call and then a room, with answers.
    {
        std::vector<std::unique_ptr<RawPeer>> fillers;
        const char* from[] = {"127.0.0.8", "127.0.0.9", "127.0.0.10", "127.0.0.11", "127.0.0.12"};
        bool roomRefused = false;
        for (int k = 0; k < 5 && !roomRefused; ++k) {
            fillers.push_back(Connect(true, from[k]));
            RawPeer& f = *fillers.back();
            f.Send(wire::CreateRoom{"fill" + std::to_string(k), {4, true, true}});
            ASSERT_TRUE(PumpUntil([&] {
                f.Service();
                return f.Got<wire::JoinedRoom>() || f.Got<wire::OperationFailed>();
            }));
            if (f.Got<wire::OperationFailed>()) {
                roomRefused = true;
                break;
            }
            for (int i = 0; i < 40; ++i) f.Send(Kept(i, 8000));
            ASSERT_TRUE(PumpUntil([&] {
                f.Service();
                matchFrame();
                return f.Got<wire::OperationFailed>();
            }));
            EXPECT_LE(host->service().BudgetUsage(), 1024u * 1024u);
        }
        EXPECT_TRUE(roomRefused);
        EXPECT_TRUE(ServerLogged("the service is near its memory budget"));
    }
    EXPECT_TRUE(PumpUntil([&] { return static_cast<int>(seen.size()) == sent; }));
    for (int i = 0; i < sent; ++i) ASSERT_EQ(seen[i], i);
    EXPECT_TRUE(x.client->InRoom() && y.client->InRoom());
    EXPECT_EQ(y.client->PlayerList().size(), 2u);
}
