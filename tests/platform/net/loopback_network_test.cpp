// The in-memory network the multi-device tests run on: what it delivers, in which order, and
// what a cut does.
#include "support/loopback_network.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/net_fixture.h"

using namespace platform;
using namespace platform::net;
using nettest::Member;

namespace {

class LoopbackNetworkTest : public nettest::NetFixture {
  protected:
    // Gives a member a view (number 1) whose "Seq" handler notes the numbers it receives.
    std::vector<int>& Listen(Member& m) {
        Device::Scope s(m.device());
        auto* v = m.device().CreateObject("Net")->AddComponent<NetworkView>();
        v->viewID = 1;
        auto& got = received[&m];
        v->Register("Seq", [&got](int i) { got.push_back(i); });
        views[&m] = v;
        return got;
    }
    void SendSeq(Member& m, int i) {
        Device::Scope s(m.device());
        EXPECT_TRUE(views[&m]->Call("Seq", Target::Others, i));
    }

    std::map<Member*, std::vector<int>> received;
    std::map<Member*, NetworkView*> views;
};

std::vector<int> Upto(int n) {
    std::vector<int> out(n);
    for (int i = 0; i < n; ++i) out[i] = i;
    return out;
}

// A device on a raw transport of the network, in room "r", that sends numbered calls to the
// others' view 1, reliable or not. Returns what the listener received.
std::vector<int> SendThroughALossyLink(uint64_t seed, bool reliable) {
    test::LoopbackOptions options;
    options.seed = seed;
    test::LoopbackNetwork network(options);
    test::Harness listenerDevice, senderDevice;
    std::vector<int> got;
    {
        Device::Scope s(listenerDevice.device());
        NetworkClient& c = NetworkClient::Of(listenerDevice.device());
        auto* v = listenerDevice->CreateObject("Net")->AddComponent<NetworkView>();
        v->viewID = 1;
        v->Register("Seq", [&got](int i) { got.push_back(i); });
        c.ConnectUsingSettings(network.Settings());
    }
    auto round = [&] {
        network.Advance(test::Harness::STEP);
        listenerDevice.Step();
    };
    NetworkClient& listener = NetworkClient::Of(listenerDevice.device());
    for (int i = 0; i < 10 && !listener.IsConnected(); ++i) round();
    {
        Device::Scope s(listenerDevice.device());
        listener.JoinOrCreateRoom("r");
    }
    for (int i = 0; i < 10 && !listener.InRoom(); ++i) round();
    EXPECT_TRUE(listener.InRoom());

    std::unique_ptr<ClientTransport> sender = network.MakeTransport(senderDevice.device());
    EXPECT_EQ(sender->Connect("", 0, 1000), ClientTransport::ConnectResult::Started);
    TransportEvent ev;
    auto drain = [&] {
        while (sender->Poll(ev)) {
        }
    };
    round();
    if (!sender->Poll(ev) || ev.type != TransportEvent::Type::Connected) {
        ADD_FAILURE() << "no answer to the connection request";
        return got;
    }
    for (const wire::Message& m : {wire::Message{wire::Hello{wire::PROTOCOL_VERSION, "sender"}},
                                   wire::Message{wire::JoinOrCreateRoom{"r", {}}}}) {
        EXPECT_TRUE(sender->Send(0, wire::Encode(m), true));
    }
    for (int i = 0; i < 10; ++i) {
        round();
        drain();
    }
    EXPECT_EQ(listener.PlayerList().size(), 2u);

    network.Conditions(senderDevice.device()) = {0.02, 0.03, 0.3, 0.3};
    for (int i = 0; i < 100; ++i) {
        wire::Call call{1, "Seq", Target::Others, 0, Buffering::None, false, {int64_t{i}}};
        EXPECT_TRUE(sender->Send(0, wire::Encode(call), reliable));
        round();
        drain();
    }
    for (int i = 0; i < 30; ++i) {
        round();
        drain();
    }
    return got;
}

}  // namespace

TEST(LoopbackNetworkLinkTest, UnreliableMessagesAreLostOrOvertakenAsSeededAndReliableOnesNever) {
    const std::vector<int> reliable = SendThroughALossyLink(3, true);
    EXPECT_EQ(reliable, Upto(100)) << "reliable: all of them, in order, whatever the link";

    const std::vector<int> unreliable = SendThroughALossyLink(3, false);
    EXPECT_GT(unreliable.size(), 40u);
    EXPECT_LT(unreliable.size(), 90u) << "about three in ten are lost";
    EXPECT_FALSE(std::is_sorted(unreliable.begin(), unreliable.end())) << "some fall behind";
    std::vector<int> unique = unreliable;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::adjacent_find(unique.begin(), unique.end()), unique.end()) << "none twice";
    EXPECT_EQ(SendThroughALossyLink(3, false), unreliable) << "the same seed, the same losses";
}

// A cut shorter than the time-outs loses nothing that was sent reliably: both sides' calls made
// across it arrive after it, in the order sent, and nobody leaves the room.
TEST_F(LoopbackNetworkTest, ACutShorterThanTheTimeOutsDelaysButLosesNothing) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    Enter(a, "r");
    Enter(b, "r");
    std::vector<int>& atA = Listen(a);
    std::vector<int>& atB = Listen(b);
    ASSERT_TRUE(PumpUntil([&] { return a.client->PlayerList().size() == 2; }));

    SendSeq(a, 0);
    network->Cut(a.device());  // the first call is still on its way
    for (int i = 1; i < 20; ++i) {
        SendSeq(a, i);
        SendSeq(b, i);
        Pump();
    }
    PumpFor(0.4);
    EXPECT_EQ(atB, std::vector<int>{}) << "nothing crosses the cut";
    EXPECT_EQ(atA, std::vector<int>{});
    network->Restore(a.device());
    ASSERT_TRUE(PumpUntil([&] { return atB.size() == 20 && atA.size() == 19; }));
    EXPECT_EQ(atB, Upto(20));
    const std::vector<int> all = Upto(20);
    EXPECT_EQ(atA, std::vector<int>(all.begin() + 1, all.end()));
    PumpFor(1.5);
    EXPECT_TRUE(a.client->InRoom());
    EXPECT_FALSE(a.recorder.Has("gone 2"));
    EXPECT_FALSE(b.recorder.Has("gone 1"));
    EXPECT_EQ(network->ConnectionCount(), 2u);
}

// The service closing a client is heard at the client's end, a client's goodbye at the
// service's, and a client that goes away with its device says goodbye on the way.
TEST_F(LoopbackNetworkTest, EveryWayOfEndingAConnectionEndsItOnBothSides) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    AddMember("c");
    ASSERT_EQ(network->ConnectionCount(), 3u);
    {
        Device::Scope s(a.device());
        a.client->Disconnect();
    }
    ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("disconnected client disconnect"); }));
    EXPECT_EQ(network->ConnectionCount(), 2u);

    service().ClosePeer(2, wire::CloseCode::ServerShutdown, "going down");
    ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("disconnected closed by the server"); }));
    EXPECT_EQ(b.client->disconnectReason(), "going down");
    EXPECT_TRUE(PumpUntil([&] { return network->ConnectionCount() == 1u; }));

    // Destroying the device's client says a goodbye at once.
    members.erase(members.begin() + 2);
    PumpFor(0.1);
    EXPECT_EQ(network->ConnectionCount(), 0u);
    EXPECT_TRUE(ServerLogged("is gone (goodbye or time-out)"));
}
