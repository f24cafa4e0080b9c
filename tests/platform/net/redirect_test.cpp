// Clients against a lobby front and two room hosts over ENet: the client follows redirects by
// itself and the game sees the callbacks of a single service.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/net_fixture.h"
#include "server/host_group.h"

using namespace platform;
using namespace platform::net;
using nettest::Member;

namespace {

// Replaces the fixture's single service with a group of two room hosts, while the members and the
// pumping stay those of NetFixture. Tests read the group's state through its directory and its
// log.
class RedirectTest : public nettest::NetFixture {
  protected:
    bool RealNetwork() const override { return true; }
    // Keeps the options for the group, which SetUp starts with them.
    void ConfigureServer(server::ServerOptions& o) override { options_ = o; }
    void SetUp() override {
        NetFixture::SetUp();
        host.reset();  // the fixture's single service is not used: the group serves instead
        group = std::make_unique<server::HostGroup>([this](const LogEntry& e) {
            // The lock guards log_, which this callback writes and GroupLogged reads.
            std::lock_guard lock(logMutex_);
            log_.push_back(e.text);
        });
        std::string error;
        ASSERT_TRUE(group->Start(options_, 2, error)) << error;
        port = group->port();
    }
    // The clients go first, then the group. The group must end here and not in the destructor:
    // log_ and logMutex_ are declared after it and so are destroyed before it, yet its log
    // callback uses both.
    void TearDown() override {
        members.clear();
        group.reset();
        NetFixture::TearDown();
    }
    bool GroupLogged(const std::string& text) {
        std::lock_guard lock(logMutex_);
        return std::any_of(log_.begin(), log_.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // A view (number 1) whose "Note" handler writes text@sender into the member's journal.
    void AddView(Member& m) {
        Device::Scope s(m.device());
        auto* v = m.device().CreateObject("Net")->AddComponent<NetworkView>();
        v->viewID = 1;
        std::vector<std::string>& journal = journals[&m];
        v->Register("Note", [&journal](const CallInfo& info, const std::string& text) {
            journal.push_back(text + "@" + std::to_string(info.sender.actorNumber));
        });
        views[&m] = v;
    }
    // Goes to the others only, so the sender's own journal stays as it was.
    void Note(Member& m, const std::string& text) {
        Device::Scope s(m.device());
        EXPECT_TRUE(views[&m]->Call("Note", Target::Others, text));
    }
    // Gives -1 for a room the directory does not hold, which tests use to see that a room is gone.
    int HostOf(const std::string& room) {
        auto e = group->directory().Find(room, Clock());
        return e ? e->host : -1;
    }
    static double Clock() {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    std::unique_ptr<server::HostGroup> group;
    std::map<Member*, std::vector<std::string>> journals;
    std::map<Member*, NetworkView*> views;

  private:
    server::ServerOptions options_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// ENet with a switch: Drop ends the connection on the spot, as a lost link would end it, and
// refuses new connections for half a second.
struct Link {
    // Kept in the shared Link and not in the transport, so that a transport made for the next
    // attempt is refused as well. The default is the clock's epoch, so the first connection goes
    // through.
    std::chrono::steady_clock::time_point refuseUntil{};
    bool dropNow = false;
};
// Passes everything to a real ENet transport until the shared Link asks for a drop. After that
// this object stays dead, since dropped_ is never reset; coming back takes a new transport, which
// shares the same Link.
class DroppingTransport final : public ClientTransport {
  public:
    explicit DroppingTransport(std::shared_ptr<Link> link) : link_(std::move(link)) {
        std::string error;
        inner_ = MakeEnetTransport(error);
    }
    ConnectResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override {
        if (std::chrono::steady_clock::now() < link_->refuseUntil) return ConnectResult::Failed;
        return inner_->Connect(host, port, timeoutMs);
    }
    void SetPeerTimeout(uint32_t ms) override { inner_->SetPeerTimeout(ms); }
    bool Send(uint8_t channel, std::span<const uint8_t> bytes, bool reliable) override {
        return !dropped_ && inner_->Send(channel, bytes, reliable);
    }
    bool Poll(TransportEvent& event) override {
        // The request is carried out here, in the next poll after the test sets it.
        if (link_->dropNow && !dropped_) {
            // Cleared at once, so one request drops one transport and leaves its successor alone.
            link_->dropNow = false;
            link_->refuseUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            dropped_ = true;
            inner_->DisconnectNow();
            // The event is made by hand because the inner transport is not polled again after the
            // drop, so no other notice would reach the client.
            event = TransportEvent{TransportEvent::Type::Disconnected, 0, {}};
            return true;
        }
        return !dropped_ && inner_->Poll(event);
    }
    void Disconnect() override { inner_->Disconnect(); }
    void DisconnectNow() override { inner_->DisconnectNow(); }

  private:
    std::shared_ptr<Link> link_;
    std::unique_ptr<ClientTransport> inner_;
    bool dropped_ = false;
};

// The part of the events from the first match on, with the match included: from "joined" in
// {connected, joined, left} it gives {joined, left}. Without a match the result is empty.
std::vector<std::string> After(const std::vector<std::string>& events, const std::string& from) {
    auto it = std::find(events.begin(), events.end(), from);
    return it == events.end() ? std::vector<std::string>{}
                              : std::vector<std::string>(it, events.end());
}

}  // namespace

TEST_F(RedirectTest, TwoClientsSentToOneRoomMeetPlayAndGoBackToTheLobby) {
    Member& a = AddMember("a", true);
    Member& b = AddMember("b");
    Enter(a, "r");
    Enter(b, "r");
    ASSERT_TRUE(PumpUntil([&] { return a.client->PlayerList().size() == 2; }));
    // The game saw what one service would have said: no second connection, no lobby again.
    EXPECT_EQ(After(a.recorder.events, "created"),
              (std::vector<std::string>{"created", "joined", "entered 2 b"}));
    // The complete record of b: a single "connected", although it was sent on from the front to a
    // host.
    EXPECT_EQ(b.recorder.events, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_TRUE(a.client->IsMasterClient());
    EXPECT_EQ(b.client->CurrentRoom()->name, "r");

    AddView(a);
    AddView(b);
    Note(a, "hello");
    Note(b, "back");
    ASSERT_TRUE(PumpUntil([&] { return !journals[&a].empty() && !journals[&b].empty(); }));
    // Each journal holds the other member's line alone, with the actor number given by the order
    // of entry.
    EXPECT_EQ(journals[&b], (std::vector<std::string>{"hello@1"}));
    EXPECT_EQ(journals[&a], (std::vector<std::string>{"back@2"}));

    // Leaving goes back to the front, where the lobby lists the room of its host.
    {
        Device::Scope s(b.device());
        ASSERT_TRUE(b.client->LeaveRoom());
    }
    // Three events are "joined", "left" and "connected", so the wait ends when b has been told it
    // is connected at the front again.
    ASSERT_TRUE(PumpUntil([&] { return After(b.recorder.events, "joined").size() >= 3; }));
    EXPECT_TRUE(b.client->IsConnected());
    EXPECT_EQ(After(b.recorder.events, "joined"),
              (std::vector<std::string>{"joined", "left", "connected"}));
    {
        Device::Scope s(b.device());
        ASSERT_TRUE(b.client->JoinLobby());
    }
    // Also waits for the count to fall to 1, which shows that the lobby has heard of b leaving.
    ASSERT_TRUE(PumpUntil([&] {
        return b.client->InLobby() && b.client->RoomList().size() == 1 &&
               b.client->RoomList()[0].playerCount == 1;
    }));
    EXPECT_EQ(b.client->RoomList()[0].name, "r");
    // A quick match from the lobby lands in the room on its host; a join of no room fails as
    // it would on one service, and the client can go on at once.
    {
        Device::Scope s(b.device());
        // True means only that the request was accepted; the failure comes later through the
        // callback.
        ASSERT_TRUE(b.client->JoinRoom("nowhere"));
    }
    ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("failed 3"); }));
    EXPECT_TRUE(b.client->IsConnected());
    {
        Device::Scope s(b.device());
        ASSERT_TRUE(b.client->JoinRandomRoom());
    }
    ASSERT_TRUE(PumpUntil([&] { return b.client->InRoom(); }));
    // "r" is the only room in the list, so a random match has nowhere else to go.
    EXPECT_EQ(b.client->CurrentRoom()->name, "r");
    EXPECT_TRUE(PumpUntil([&] { return a.client->PlayerList().size() == 2; }));
}

TEST_F(RedirectTest, ARefusalOnTheHostIsReportedOnceTheClientIsBackAtTheFront) {
    Member& a = AddMember("a");
    Member& b = AddMember("b", true);
    // With the limit of 1, a alone fills the room, and b's join has to be refused.
    Enter(a, "solo", 1);
    // The front sends the join to the room's host; the host finds the room full.
    {
        Device::Scope s(b.device());
        ASSERT_TRUE(b.client->JoinRoom("solo"));
    }
    ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("failed 1"); }));
    EXPECT_TRUE(b.client->IsConnected()) << "ready to try again at once";
    EXPECT_TRUE(b.client->InLobby());
    // One "connected" and one "lobby" in the whole record: the trip to the host and back is not
    // shown to the game as a new connection.
    EXPECT_EQ(std::count(b.recorder.events.begin(), b.recorder.events.end(), "connected"), 1);
    EXPECT_EQ(std::count(b.recorder.events.begin(), b.recorder.events.end(), "lobby"), 1);
    {
        Device::Scope s(b.device());
        // No room of this name exists, so the call creates one, and "created" shows that the
        // client was usable straight after the refusal.
        ASSERT_TRUE(b.client->JoinOrCreateRoom("other"));
    }
    ASSERT_TRUE(PumpUntil([&] { return b.client->InRoom(); }));
    EXPECT_TRUE(b.recorder.Has("created"));
}

TEST_F(RedirectTest, AHostThatFailsClosesOnlyItsOwnRooms) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    Enter(a, "x");
    // The directory may list a room a little later than its member enters it, so its host is
    // waited for.
    ASSERT_TRUE(PumpUntil([&] { return HostOf("x") >= 0; }));
    Enter(b, "y");  // the other host: it has fewer members
    ASSERT_TRUE(PumpUntil([&] { return HostOf("y") >= 0; }));
    // The rest of the test needs the two rooms on different hosts; on a single host the fault
    // would close both.
    ASSERT_NE(HostOf("x"), HostOf("y"));
    Member& c = AddMember("c");
    Member& d = AddMember("d");
    Enter(c, "x");
    Enter(d, "y");
    for (Member* m : {&a, &b, &c, &d}) AddView(*m);

    // Read before the fault, because afterwards the room leaves the directory and HostOf gives -1.
    const int failing = HostOf("x");
    group->InjectFault(failing);
    ASSERT_TRUE(
        PumpUntil([&] { return a.client->IsDisconnected() && c.client->IsDisconnected(); }));
    // Both members of the failed host's room are told the cause and also get "left", so the game
    // sees the room end.
    for (Member* m : {&a, &c}) {
        EXPECT_EQ(m->client->disconnectCause(), DisconnectCause::ClosedByServer);
        EXPECT_NE(m->client->disconnectReason().find("failed"), std::string::npos);
        EXPECT_TRUE(m->recorder.Has("left"));
    }
    EXPECT_TRUE(GroupLogged("room host " + std::to_string(failing) +
                            ": failed: a fault injected by a test"));
    EXPECT_FALSE(group->HostAlive(failing));
    EXPECT_TRUE(PumpUntil([&] { return HostOf("x") < 0; })) << "its room left the directory";

    // The other host goes on, and new rooms go there.
    Note(b, "still here");
    // The line passes from b to d through the host that is still running. b is actor 1 because
    // numbers are counted per room.
    ASSERT_TRUE(PumpUntil([&] { return !journals[&d].empty(); }));
    EXPECT_EQ(journals[&d], (std::vector<std::string>{"still here@1"}));
    Member& e = AddMember("e");
    Enter(e, "z");
    // The hosts are numbered 0 and 1, so 1 - failing is the survivor: 1 when host 0 failed, 0 when
    // host 1 did.
    EXPECT_EQ(HostOf("z"), 1 - failing);
}

TEST_F(RedirectTest, AConnectionLostInARoomRejoinsTheHostThatHoldsIt) {
    Member& a = AddMember("a");
    auto link = std::make_shared<Link>();
    // Built by hand and not with AddMember, because this member's settings need their own
    // makeTransport.
    auto owned = std::make_unique<Member>();
    owned->harness = std::make_unique<test::Harness>();
    Member& b = *owned;
    // Moves the pointer only; the Member stays where it is, so b remains valid. TearDown then
    // frees it with the rest.
    members.push_back(std::move(owned));
    {
        Device::Scope s(b.device());
        b.client = &NetworkClient::Of(b.device());
        // Added before connecting, so that the recorder sees the callbacks from the first one on.
        b.client->AddCallbackTarget(&b.recorder);
        b.client->SetNickName("b");
        NetworkSettings settings = Settings();
        // Captures the shared pointer by value, so every transport made for this client obeys the
        // same switch, including those made for reconnecting.
        settings.makeTransport = [link](Device&) {
            return std::make_unique<DroppingTransport>(link);
        };
        ASSERT_TRUE(b.client->ConnectUsingSettings(settings));
    }
    ASSERT_TRUE(PumpUntil([&] { return b.client->IsConnected(); }));
    Enter(a, "r");
    Enter(b, "r");
    AddView(a);
    AddView(b);

    link->dropNow = true;
    ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("interrupted"); }));
    // Given a limit of its own, as new connections are refused for the first half second after the
    // drop.
    ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("rejoined"); }, 10));
    // An interruption is not a departure: b gets no "left" and keeps both its room and its actor
    // number.
    EXPECT_FALSE(b.recorder.Has("left"));
    EXPECT_EQ(b.client->CurrentRoom()->name, "r");
    EXPECT_EQ(b.client->LocalPlayer().actorNumber, 2);
    // The master hears of the return there and brings the member up to date.
    ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("returned 2"); }));
    {
        Device::Scope s(a.device());
        // Addressed to b alone through its old number 2, which still finds it after the return.
        EXPECT_TRUE(views[&a]->CallTo("Note", a.client->MemberByActor(2), std::string("picture")));
    }
    Note(a, "welcome back");
    ASSERT_TRUE(PumpUntil([&] { return journals[&b].size() == 2; }));
    // The view and handler made before the drop still receive calls, and a's two calls arrive in
    // the order sent.
    EXPECT_EQ(journals[&b], (std::vector<std::string>{"picture@1", "welcome back@1"}));
}
