/*
 * Runs network clients against a room service and checks what each side sees of lobbies, joins and
 * refusals, themes, the master role, followed level loads and broken connections. A request made
 * with the member's device in scope returns before its outcome is known; the outcome arrives later
 * as a line in the member's recorder, so the tests ask and then pump until that line appears. That
 * something does not happen is mostly checked after pumping for a fixed while. Actor numbers count
 * from 1 in the order members enter a room, which expected lines such as "gone 1" rely on.
 */
#include "platform/net/network_client.h"

#include <chrono>

#include <gtest/gtest.h>

#include "platform/net/net_fixture.h"
#include "server/embedded_server.h"

using namespace platform;
using namespace platform::net;
using nettest::Member;

namespace {

// Takes the fixture as it is: the in-memory network, waits counted in game seconds, and the
// default grace for members that drop.
class NetworkClientTest : public nettest::NetFixture {};

// A service that holds no seat for a member whose connection drops: a drop is a leave at once.
class NetworkClientWithoutGraceTest : public nettest::NetFixture {
  protected:
    // SetUp calls this before it builds the service and then copies the limits over, so a value
    // set here is in force from the first connection.
    void ConfigureServer(server::ServerOptions& options) override {
        options.limits.rejoinGraceSeconds = 0;
    }
};

// The client over ENet against a real service: connecting, losing the server and starting one
// in the game's own process.
class NetworkClientOverEnetTest : public nettest::NetFixture {
  protected:
    // Makes SetUp start a real service on a free port instead of the in-memory network. The member
    // `network` stays null in these tests, and PumpUntil and PumpFor count wall time.
    bool RealNetwork() const override { return true; }
    // A short grace, so that a client whose server died gives up its seat soon.
    void ConfigureServer(server::ServerOptions& options) override {
        options.limits.rejoinGraceSeconds = 1;
    }
    // Steps a lone device (no fixture server) until the condition holds, in real time.
    static bool StepUntil(test::Harness& h, const std::function<bool()>& condition,
                          double seconds = 5) {
        // The limit is wall time and, unlike that of PumpUntil, is not stretched for the
        // sanitizers' build. The 1 ms sleep between steps gives a real transport time to answer;
        // without it the frames would race ahead of the network.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last look, for a condition that came true in the final step.
        return condition();
    }
};

// Looks in the last room list the member received and returns null if the room is not on it. The
// pointer leads into the recorder's vector, which the next list replaces, so callers look the room
// up again after each pump instead of keeping the result.
const RoomInfo* Listed(const Member& m, const std::string& name) {
    for (const RoomInfo& r : m.recorder.rooms) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

}  // namespace

// Each wait below is at most a second of the network's clock.
TEST_F(NetworkClientTest, LobbyMembersGetTheRoomListOnJoiningAndWithinASecondOfEachChange) {
    Member& watcher = AddMember("watcher", true);
    // Nothing is pumped in between: the list, here an empty one, must have arrived by the time
    // AddMember sees the client in the lobby.
    EXPECT_TRUE(watcher.recorder.Has("list 0"));

    Member& host = AddMember("host");
    Enter(host, "Vessa_ROOM7", 4);
    ASSERT_TRUE(PumpUntil([&] { return Listed(watcher, "Vessa_ROOM7") != nullptr; }, 1.0));
    EXPECT_EQ(Listed(watcher, "Vessa_ROOM7")->playerCount, 1);
    EXPECT_EQ(Listed(watcher, "Vessa_ROOM7")->maxPlayers, 4);
    EXPECT_EQ(watcher.client->CountOfRooms(), 1);

    Member& guest = AddMember("guest");
    Enter(guest, "Vessa_ROOM7");
    // The condition reads through the result of Listed without a null check, which relies on the
    // room staying on the list while the guest joins.
    ASSERT_TRUE(PumpUntil([&] { return Listed(watcher, "Vessa_ROOM7")->playerCount == 2; }, 1.0));

    // Closing or hiding a room takes it off the list; leaving empties it away.
    {
        Device::Scope s(host.device());
        host.client->SetRoomOpen(false);
    }
    ASSERT_TRUE(PumpUntil([&] { return Listed(watcher, "Vessa_ROOM7") == nullptr; }, 1.0));
    {
        Device::Scope s(host.device());
        host.client->SetRoomOpen(true);
    }
    ASSERT_TRUE(PumpUntil([&] { return Listed(watcher, "Vessa_ROOM7") != nullptr; }, 1.0));
    // Both members have to go, since the room lasts as long as somebody is in it. The lobby's
    // count then drops from 1 to 0.
    for (Member* m : {&host, &guest}) {
        Device::Scope s(m->device());
        m->client->LeaveRoom();
    }
    ASSERT_TRUE(PumpUntil([&] { return watcher.client->CountOfRooms() == 0; }, 1.0));
    EXPECT_EQ(Listed(watcher, "Vessa_ROOM7"), nullptr);
}

TEST_F(NetworkClientTest, RoomOperationsAndTheirFailures) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    // Stays in force for the whole test, so the calls on a's client below need no scope of their
    // own. The inner scopes make another device current just for their block.
    Device::Scope sa(a.device());

    // The room takes two members, which decides two later results: a random join asking for 3
    // players finds no match, and c is refused once a and b are in.
    ASSERT_TRUE(a.client->CreateRoom("room", RoomOptions{2, true, true}));
    ASSERT_TRUE(PumpUntil([&] { return a.client->InRoom(); }));
    EXPECT_TRUE(a.recorder.Has("created"));
    EXPECT_TRUE(a.recorder.Has("joined"));
    EXPECT_TRUE(a.client->IsMasterClient());
    EXPECT_EQ(a.client->CurrentRoom()->name, "room");
    EXPECT_EQ(a.client->LocalPlayer().actorNumber, 1);

    struct Case {
        const char* what;
        std::function<bool(NetworkClient&)> request;
        JoinError expected;
    };
    std::vector<Case> failures = {
        {"create an existing room", [](NetworkClient& c) { return c.CreateRoom("room"); },
         JoinError::RoomExists},
        {"join a missing room", [](NetworkClient& c) { return c.JoinRoom("nowhere"); },
         JoinError::NoSuchRoom},
        {"random join of a 3-player room", [](NetworkClient& c) { return c.JoinRandomRoom(3); },
         JoinError::NoRandomMatch},
    };
    // The request returning true means just that it was sent; the refusal comes as a callback.
    // Clearing the events first keeps a failure from an earlier case from satisfying the wait.
    for (const Case& c : failures) {
        Device::Scope sb(b.device());
        b.recorder.events.clear();
        ASSERT_TRUE(c.request(*b.client)) << c.what;
        std::string expected = "failed " + std::to_string(static_cast<int>(c.expected));
        EXPECT_TRUE(PumpUntil([&] { return b.recorder.Has(expected); })) << c.what;
        EXPECT_FALSE(b.client->InRoom()) << c.what;
    }

    // A closed room refuses; open again, a random join finds it; then it is full.
    a.client->SetRoomOpen(false);
    // a and b talk to the service over separate links, each with its own delay of some hundredths
    // of a second. Without this pause b's join could overtake the closing of the room.
    PumpFor(0.05);
    {
        Device::Scope sb(b.device());
        b.recorder.events.clear();
        b.client->JoinRoom("room");
    }
    // The number is the JoinError code as the recorder writes it: 2 for a closed room here, 1 for
    // a full one further down.
    EXPECT_TRUE(PumpUntil([&] { return b.recorder.Has("failed 2"); }));
    a.client->SetRoomOpen(true);
    PumpFor(0.05);
    {
        Device::Scope sb(b.device());
        b.client->JoinRandomRoom(2);
    }
    ASSERT_TRUE(PumpUntil([&] { return b.client->InRoom(); }));
    // The events were cleared before b's refused join, so this covers the random join too: it has
    // to find the existing room, not make one.
    EXPECT_FALSE(b.recorder.Has("created"));
    EXPECT_TRUE(PumpUntil([&] { return a.recorder.Has("entered 2 b"); }));
    Member& c = AddMember("c");
    {
        Device::Scope sc(c.device());
        c.client->JoinRoom("room");
    }
    EXPECT_TRUE(PumpUntil([&] { return c.recorder.Has("failed 1"); }));

    // Leaving: the others hear of it, and the leaver is back at the master server.
    {
        Device::Scope sb(b.device());
        b.recorder.events.clear();
        b.client->LeaveRoom();
    }
    ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("connected"); }));
    // The whole list is compared, so the order counts: first "left", then "connected", and nothing
    // else in between.
    EXPECT_EQ(b.recorder.events, (std::vector<std::string>{"left", "connected"}));
    EXPECT_FALSE(b.client->InRoom());
    EXPECT_TRUE(PumpUntil([&] { return a.recorder.Has("gone 2"); }));
    EXPECT_EQ(a.client->PlayerList().size(), 1u);
}

TEST_F(NetworkClientTest, RoomsKeepTheirThemeAndAJoinExpectingAnotherIsRefusedChangingNothing) {
    Member& watcher = AddMember("watcher", true);
    Member& political = AddMember("political");
    Member& filmy = AddMember("filmy");
    Member& plain = AddMember("plain");
    Enter(political, "p", 4, "Political");
    Enter(filmy, "f", 4, "Filmy");
    Enter(plain, "n", 4);
    EXPECT_EQ(political.client->CurrentRoom()->theme, "Political");
    EXPECT_EQ(plain.client->CurrentRoom()->theme, "");
    // The lobby's list, as it reads with one member in each room.
    const std::string oneEach = "p:Political:1 f:Filmy:1 n::1 ";
    // Writes the watcher's latest list as "name:theme:count " per room, so one comparison covers
    // names, themes, counts and order. The room without a theme reads "n::1 ".
    auto list = [&] {
        std::string out;
        for (const RoomInfo& r : watcher.recorder.rooms)
            out += r.name + ":" + r.theme + ":" + std::to_string(r.playerCount) + " ";
        return out;
    };
    ASSERT_TRUE(PumpUntil([&] { return list() == oneEach; })) << list();

    Member& joiner = AddMember("joiner");
    auto options = [](const std::string& theme) {
        RoomOptions o;
        o.maxPlayers = 4;
        o.theme = theme;
        return o;
    };
    struct Case {
        const char* what;
        std::function<bool(NetworkClient&)> request;
        std::string joins;  // the room joined; empty: refused with the code below
        JoinError refusal = JoinError::ThemeMismatch;
    };
    // An expected theme has to equal the room's, so "Filmy" is refused even by room n, which has
    // none, while an empty one fits any room. A size of 0 in a random join likewise sets no limit.
    // The "Cricket" row asks for 4 players, which all three rooms offer, so the theme alone makes
    // it fail.
    std::vector<Case> cases = {
        {"by name, another theme", [](NetworkClient& c) { return c.JoinRoom("p", "Filmy"); }, ""},
        {"by name, a theme the room lacks",
         [](NetworkClient& c) { return c.JoinRoom("n", "Filmy"); }, ""},
        {"join-or-create, another theme",
         [&](NetworkClient& c) { return c.JoinOrCreateRoom("p", options("Filmy")); }, ""},
        {"by name, the same theme", [](NetworkClient& c) { return c.JoinRoom("p", "Political"); },
         "p"},
        {"by name, no theme expected", [](NetworkClient& c) { return c.JoinRoom("f"); }, "f"},
        {"join-or-create, the same theme",
         [&](NetworkClient& c) { return c.JoinOrCreateRoom("f", options("Filmy")); }, "f"},
        {"join-or-create, no theme",
         [&](NetworkClient& c) { return c.JoinOrCreateRoom("p", options("")); }, "p"},
        {"random, that theme", [](NetworkClient& c) { return c.JoinRandomRoom(0, "Filmy"); }, "f"},
        {"random, any theme", [](NetworkClient& c) { return c.JoinRandomRoom(0); }, "p"},
        {"random, a theme nobody plays",
         [](NetworkClient& c) { return c.JoinRandomRoom(4, "Cricket"); }, "",
         JoinError::NoRandomMatch},
    };
    for (const Case& c : cases) {
        Device::Scope s(joiner.device());
        joiner.recorder.events.clear();
        ASSERT_TRUE(c.request(*joiner.client)) << c.what;
        if (c.joins.empty()) {
            std::string failed = "failed " + std::to_string(static_cast<int>(c.refusal));
            EXPECT_TRUE(PumpUntil([&] { return joiner.recorder.Has(failed); })) << c.what;
            if (c.refusal == JoinError::ThemeMismatch) {
                EXPECT_EQ(joiner.recorder.lastFailure, "That room plays another theme.");
            }
            PumpFor(0.15);  // longer than the lobby's gathering of changes
            EXPECT_FALSE(joiner.client->InRoom()) << c.what;
            EXPECT_EQ(list(), oneEach) << c.what;
            // Asks the service itself as well, since the lobby's list could still be behind. One
            // member in each room means that the refused joiner was not seated anywhere.
            for (const char* room : {"p", "f", "n"})
                EXPECT_EQ(service().FindRoom(room)->members().size(), 1u) << c.what;
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return joiner.client->InRoom(); })) << c.what;
        EXPECT_EQ(joiner.client->CurrentRoom()->name, c.joins) << c.what;
        EXPECT_FALSE(joiner.recorder.Has("created")) << c.what;
        joiner.client->LeaveRoom();
        // The next case needs the same start as this one: the joiner out of the room and the
        // lobby's list back to one member each. "connected" can only stem from this leave, because
        // the events were cleared when the case began.
        ASSERT_TRUE(PumpUntil([&] {
            return joiner.recorder.Has("connected") && list() == oneEach;
        })) << c.what;
    }
    // Still the three rooms from the beginning: no join-or-create in the table added one, whether
    // it was refused or let in.
    EXPECT_EQ(service().RoomCount(), 3u);
    // A theme over 16 bytes is not even sent.
    Device::Scope s(joiner.device());
    // 17 characters are one over the limit. The call itself returns false, so there is no callback
    // to wait for.
    EXPECT_FALSE(joiner.client->JoinRoom("p", std::string(17, 't')));
    EXPECT_FALSE(joiner.client->CreateRoom("q", options(std::string(17, 't'))));
}

TEST_F(NetworkClientTest, AFullFourMemberRoomRefusesTheFifthAndListsMembersWithNicknames) {
    std::vector<Member*> four;
    for (int i = 0; i < 4; ++i) {
        // The fixture owns each member through a unique_ptr, so these addresses stay valid while
        // its vector grows.
        four.push_back(&AddMember("p" + std::to_string(i + 1)));
        Enter(*four.back(), "four", 4);
    }
    Member& fifth = AddMember("p5");
    {
        Device::Scope s(fifth.device());
        // The room exists but is full, so join-or-create fails with code 1 rather than opening a
        // second room.
        fifth.client->JoinOrCreateRoom("four", RoomOptions{4, true, true});
    }
    EXPECT_TRUE(PumpUntil([&] { return fifth.recorder.Has("failed 1"); }));
    EXPECT_FALSE(fifth.client->InRoom());

    ASSERT_TRUE(PumpUntil([&] { return four[0]->client->PlayerList().size() == 4; }));
    // Seen by the third member: the list is ordered by actor number, so index i holds actor i + 1,
    // the local member is at index 2 and the creator, who is master, at index 0.
    std::vector<RoomMember> list = four[2]->client->PlayerList();
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].actorNumber, i + 1);
        EXPECT_EQ(list[i].nickName, "p" + std::to_string(i + 1));
        EXPECT_EQ(list[i].isLocal, i == 2);
        EXPECT_EQ(list[i].isMasterClient, i == 0);
    }
    EXPECT_EQ(four[2]->client->PlayerListOthers().size(), 3u);
    EXPECT_EQ(four[3]->client->CurrentRoom()->playerCount, 4);
}

TEST_F(NetworkClientTest, MasterIsTheCreatorThenHandedOverThenTheLowestActorAfterItLeaves) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    Member& c = AddMember("c");
    // The order of entering makes a, b and c the actors 1, 2 and 3, which the checks below count
    // on.
    for (Member* m : {&a, &b, &c}) Enter(*m, "r");
    ASSERT_TRUE(PumpUntil([&] { return c.client->PlayerList().size() == 3; }));
    EXPECT_TRUE(a.client->IsMasterClient());
    EXPECT_EQ(c.client->MasterClient()->actorNumber, 1);

    // A non-master cannot hand the role over: refused and logged by the server.
    {
        Device::Scope s(b.device());
        // The client sends the request although b is not the master; the refusal is the service's,
        // so the test waits for its log line.
        b.client->SetMasterClient(c.client->LocalPlayer());
    }
    EXPECT_TRUE(
        PumpUntil([&] { return ServerLogged("may not hand over the master role; refused"); }));
    EXPECT_TRUE(a.client->IsMasterClient());

    {
        Device::Scope s(a.device());
        // Index 2 of the list ordered by actor number is actor 3, which is c.
        a.client->SetMasterClient(a.client->PlayerList()[2]);  // actor 3
    }
    ASSERT_TRUE(
        PumpUntil([&] { return c.client->IsMasterClient() && a.recorder.Has("master 3"); }));
    EXPECT_TRUE(b.recorder.Has("master 3"));
    EXPECT_FALSE(a.client->IsMasterClient());

    // The master leaves: the lowest remaining actor (1) takes over.
    {
        Device::Scope s(c.device());
        c.client->LeaveRoom();
    }
    ASSERT_TRUE(PumpUntil([&] { return a.client->IsMasterClient(); }));
    EXPECT_TRUE(b.recorder.Has("master 1"));
    EXPECT_EQ(b.client->MasterClient()->actorNumber, 1);
}

TEST_F(NetworkClientTest, OnlyTheMasterClosesAnotherMembersConnection) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    Member& c = AddMember("c");
    for (Member* m : {&a, &b, &c}) Enter(*m, "r");
    ASSERT_TRUE(PumpUntil([&] { return a.client->PlayerList().size() == 3; }));
    // A copy, so it can still name c in the later calls, whatever happens to a's member list.
    RoomMember victim = a.client->PlayerList()[2];

    {
        Device::Scope s(b.device());
        // The setting is checked in the asking client. With it on, b's request really goes out,
        // and it is the service's refusal that gets tested.
        b.client->enableCloseConnection = true;
        EXPECT_TRUE(b.client->CloseConnection(victim));
    }
    EXPECT_TRUE(PumpUntil(
        [&] { return ServerLogged("may not close another member's connection; refused"); }));
    // The log line shows that the service has decided; the extra time would let a wrongly closed
    // connection reach c before the checks.
    PumpFor(0.1);
    EXPECT_TRUE(c.client->InRoom());
    EXPECT_EQ(a.client->PlayerList().size(), 3u);

    // Without the setting even the master's client refuses to ask.
    {
        Device::Scope s(a.device());
        EXPECT_FALSE(a.client->CloseConnection(victim));
        a.client->enableCloseConnection = true;
        EXPECT_TRUE(a.client->CloseConnection(victim));
    }
    ASSERT_TRUE(PumpUntil([&] { return c.recorder.Has("disconnected removed by the master"); }));
    EXPECT_EQ(c.client->disconnectCause(), DisconnectCause::RemovedByMaster);
    EXPECT_TRUE(PumpUntil([&] { return a.recorder.Has("gone 3") && b.recorder.Has("gone 3"); }));
}

TEST_F(NetworkClientTest, MembersFollowTheMastersLevelLoadsAndLateJoinersLoadTheCurrentLevel) {
    std::vector<std::string> loaded;
    // Gives each device the same two scenes and starts it in the menu. The loaders run long after
    // this call has returned, so they hold `who` by value.
    auto makeScenes = [&](Member& m, const std::string& who) {
        Device::Scope s(m.device());
        for (const char* name : {"MainMenu", "PoliticalMainScene"}) {
            m.device().scenes.Register(
                name, [&loaded, who, name](Device&) { loaded.push_back(who + ":" + name); });
        }
        m.device().LoadSceneNow("MainMenu");
    };
    Member& host = AddMember("host");
    Member& follower = AddMember("follower");
    Member& loner = AddMember("loner");
    makeScenes(host, "host");
    makeScenes(follower, "follower");
    makeScenes(loner, "loner");
    // AddMember switches the following on for everyone. The loner opts out before entering and
    // must therefore still be in the menu after the host's load.
    loner.client->automaticallySyncScene = false;
    for (Member* m : {&host, &follower, &loner}) Enter(*m, "r");
    loaded.clear();

    {
        Device::Scope s(host.device());
        host.client->LoadLevel("PoliticalMainScene");
    }
    ASSERT_TRUE(PumpUntil(
        [&] { return follower.device().scenes.GetActiveScene().name == "PoliticalMainScene"; }));
    EXPECT_EQ(host.device().scenes.GetActiveScene().name, "PoliticalMainScene");
    PumpFor(0.1);
    EXPECT_EQ(loner.device().scenes.GetActiveScene().name, "MainMenu");

    Member& late = AddMember("late");
    // The scenes have to be registered before entering, because the room's current level is loaded
    // as a consequence of joining.
    makeScenes(late, "late");
    Enter(late, "r");
    ASSERT_TRUE(PumpUntil(
        [&] { return late.device().scenes.GetActiveScene().name == "PoliticalMainScene"; }));

    // A member that is not the master loads only for itself, with an error in its log.
    {
        Device::Scope s(follower.device());
        follower.client->LoadLevel("MainMenu");
    }
    // Leaves time for a wrongly shared load to reach the host, whose scene must not change.
    PumpFor(0.1);
    EXPECT_EQ(follower.device().scenes.GetActiveScene().name, "MainMenu");
    EXPECT_EQ(host.device().scenes.GetActiveScene().name, "PoliticalMainScene");
    EXPECT_TRUE(follower.harness->LogContains("only the master client loads levels"));
}

TEST_F(NetworkClientTest, AClientKilledWithoutGoodbyeHandsTheMasterOverAtOnceAndLeavesLater) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    Member& c = AddMember("c");
    for (Member* m : {&a, &b, &c}) Enter(*m, "r");
    ASSERT_TRUE(PumpUntil([&] { return c.client->PlayerList().size() == 3; }));

    // The master's device vanishes: its client never says goodbye (the process died).
    // Its device is no longer stepped, so its client answers nothing, like a killed process.
    std::unique_ptr<Member> corpse = std::move(members.front());
    // The moved-from slot is null and Pump steps every entry, so it has to go before the next
    // round. `corpse` keeps the client alive meanwhile; destroying it would send the goodbye that
    // must not come.
    members.erase(members.begin());

    // The room does not wait on an absent master; the seat itself is held for the grace.
    ASSERT_TRUE(PumpUntil([&] { return c.recorder.Has("master 2"); }, 3.0));
    EXPECT_TRUE(b.client->IsMasterClient());
    EXPECT_FALSE(b.recorder.Has("gone 1"));
    // The limit counts game seconds, so waiting out the grace does not take that long in wall
    // time.
    ASSERT_TRUE(
        PumpUntil([&] { return b.recorder.Has("gone 1") && c.recorder.Has("gone 1"); }, 25.0));
}

// A link that goes silent for longer than the time-outs ends the connection on both sides: the
// client reports it lost, the room sees the member go. A service that never answers is
// unreachable.
TEST_F(NetworkClientWithoutGraceTest, ASilentLinkIsALostConnectionAndASilentServiceIsUnreachable) {
    Member& a = AddMember("a");
    Member& b = AddMember("b");
    Enter(a, "r");
    Enter(b, "r");
    // Nothing crosses the link from here on, and neither end is told. Each has to find out through
    // its own time-out, about a second, well within the 3 seconds allowed.
    network->Cut(a.device());
    EXPECT_TRUE(PumpUntil([&] { return a.recorder.Has("disconnected connection lost"); }, 3.0));
    EXPECT_TRUE(a.recorder.Has("left"));
    EXPECT_FALSE(a.client->InRoom());
    EXPECT_TRUE(PumpUntil([&] { return b.recorder.Has("gone 1"); }, 3.0));
    EXPECT_TRUE(b.client->IsMasterClient());
    // With a grace of 0 the seat is given up together with the connection, so b alone is left.
    EXPECT_EQ(service().FindRoom("r")->members().size(), 1u);

    // Still cut, its next attempt gets no answer; restored, it comes back as a new member.
    {
        Device::Scope s(a.device());
        ASSERT_TRUE(a.client->ConnectUsingSettings(Settings()));
    }
    EXPECT_TRUE(PumpUntil([&] { return a.recorder.Has("disconnected server unreachable"); }));
    // The one connection is b's; the attempt made across the cut does not count as one.
    EXPECT_EQ(network->ConnectionCount(), 1u);
    network->Restore(a.device());
    PumpFor(1.5);  // what the cut held back arrives, and the service lets that attempt go
    EXPECT_EQ(network->ConnectionCount(), 1u);
    {
        Device::Scope s(a.device());
        ASSERT_TRUE(a.client->ConnectUsingSettings(Settings()));
    }
    ASSERT_TRUE(PumpUntil([&] { return a.client->IsConnected(); }));
    Enter(a, "r");
    // Numbers are not handed out again: a was 1 and b is 2, so a returns as 3 although 1 is free.
    EXPECT_EQ(a.client->LocalPlayer().actorNumber, 3);
    EXPECT_TRUE(PumpUntil([&] { return b.recorder.Has("entered 3 a"); }));
}

TEST_F(NetworkClientOverEnetTest, ALostServerIsReportedAndAMissingOneIsUnreachable) {
    Member& a = AddMember("a");
    Enter(a, "r");
    // With neither a network nor a host, Pump merely sleeps a millisecond per round and steps the
    // devices, so the time-outs run on in wall time.
    host.reset();  // the server dies with no goodbye
    EXPECT_TRUE(PumpUntil([&] { return a.recorder.Has("disconnected connection lost"); }, 10.0));
    EXPECT_TRUE(a.recorder.Has("interrupted"));  // it tried to get its seat back first
    EXPECT_TRUE(a.recorder.Has("left"));
    EXPECT_FALSE(a.client->InRoom());

    // A bare harness instead of AddMember, which expects its client to connect. Settings() still
    // names the port of the service that is gone, so nobody answers there.
    test::Harness h;
    Device::Scope s(h.device());
    NetworkClient& c = NetworkClient::Of(h.device());
    nettest::Recorder r;
    c.AddCallbackTarget(&r);
    NetworkSettings settings = Settings();
    // Far below the 5 seconds StepUntil allows, so the failed attempt is reported in time.
    settings.connectTimeout = 0.3f;
    ASSERT_TRUE(c.ConnectUsingSettings(settings));
    EXPECT_TRUE(StepUntil(h, [&] { return r.Has("disconnected server unreachable"); }));
}

TEST_F(NetworkClientOverEnetTest, WithNoServerOnLoopbackTheGameStartsOneInItsOwnProcess) {
    // A free port: bind a service there briefly, then give the port up.
    uint16_t freePort;
    {
        server::EmbeddedServer probe;
        server::ServerOptions o;
        // Port 0 lets the system pick a free one, which port() then tells. The probe is destroyed
        // at the end of the block, which releases the port for the service started below.
        o.port = 0;
        std::string error;
        ASSERT_TRUE(probe.Start(o, error)) << error;
        freePort = probe.port();
    }
    // Declared before the harness and so destroyed after it: the service is still there when the
    // device and its client go away.
    server::EmbeddedServer embedded;
    test::Harness h;
    Device::Scope s(h.device());
    NetworkClient& c = NetworkClient::Of(h.device());
    NetworkSettings settings = Settings();
    settings.port = freePort;
    settings.connectTimeout = 0.3f;
    int starts = 0;
    // The client passes in the address and port to serve on, and the result tells it whether the
    // service came up. Counting the calls shows below that one start was enough.
    settings.startLocalService = [&](const std::string& bind, uint16_t p) {
        ++starts;
        server::ServerOptions o;
        o.bind = bind;
        o.port = p;
        std::string error;
        return embedded.Start(o, error);
    };
    ASSERT_TRUE(c.ConnectUsingSettings(settings));
    ASSERT_TRUE(StepUntil(h, [&] { return c.IsConnected(); }));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(embedded.IsRunning());
    EXPECT_TRUE(h.LogContains("starting one in this process"));
    c.CreateRoom("solo");
    EXPECT_TRUE(StepUntil(h, [&] { return c.InRoom(); }));
    c.Disconnect();
    // Disconnect does not complete at once, so the cause is waited for while the device keeps
    // stepping.
    EXPECT_TRUE(
        StepUntil(h, [&] { return c.disconnectCause() == DisconnectCause::ClientDisconnect; }));
}

// Room service addresses as the settings file and the command line give them.
TEST(ServiceAddressTest, ReadsHostAndPort) {
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Without a port, 7777 is taken. A given port has to be a whole number from 1 to 65535: 65535
    // passes, while 0, 65536, a negative number and trailing letters are refused, as are an empty
    // host and an empty port.
    const Case cases[] = {
        {"127.0.0.1:7777", true, "127.0.0.1", 7777},
        {"rooms.example:9000", true, "rooms.example", 9000},
        {"localhost", true, "localhost", 7777},
        {"h:65535", true, "h", 65535},
        {":7777", false, "", 0},
        {"h:", false, "", 0},
        {"h:0", false, "", 0},
        {"h:65536", false, "", 0},
        {"h:12ab", false, "", 0},
        {"h:-1", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        platform::net::NetworkSettings s;
        // A marker that is in no row of the table: if it is still there after a refusal, the
        // failed call has not touched the host.
        s.host = "unchanged";
        EXPECT_EQ(platform::net::SetServiceAddress(c.address, s), c.ok) << c.address;
        if (c.ok) {
            EXPECT_EQ(s.host, c.host) << c.address;
            EXPECT_EQ(s.port, c.port) << c.address;
        } else {
            EXPECT_EQ(s.host, "unchanged") << c.address;
        }
    }
}
