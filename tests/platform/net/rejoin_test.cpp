// A member whose link drops for a while gets its seat back by itself; one that stays away
// longer than the service holds the seat is gone for everyone.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/net_fixture.h"
#include "platform/net/network_client.h"
#include "platform/net/network_view.h"

using namespace platform;
using namespace platform::net;
using nettest::Member;

namespace {

// Tests read two records of a member: the events in its recorder and the notes in its journal.
// ThreeInARoom fills journals and views, so a test calls it before it uses Note, b or c.
class RejoinTest : public nettest::NetFixture {
  protected:
    // Three members in room "r" (a is the master, b actor 2), each with view 1 whose "Note"
    // writes its text into the member's journal.
    void ThreeInARoom() {
        a = &AddMember("a");
        b = &AddMember("b");
        c = &AddMember("c");
        for (Member* m : {a, b, c}) {
            Enter(*m, "r");
            Device::Scope s(m->device());
            auto* v = m->device().CreateObject("Net")->AddComponent<NetworkView>();
            v->viewID = 1;
            // std::map does not move its elements, so this reference, which the handler keeps,
            // stays good while entries for the other members are added.
            std::vector<std::string>& journal = journals[m];
            v->Register("Note", [&journal](const std::string& text) { journal.push_back(text); });
            views[m] = v;
        }
        ASSERT_TRUE(PumpUntil([&] {
            return a->client->PlayerList().size() == 3 && c->client->PlayerList().size() == 3;
        }));
    }
    // Returns what Call returns, which the tests read as whether the call was accepted. The actor
    // number says whom Target::Member means; calls with other targets leave it at 0.
    bool Note(Member* m, const std::string& text, Target target, int actor = 0) {
        Device::Scope s(m->device());
        CallOptions o;
        o.target = target;
        o.targetActor = actor;
        return views[m]->Call("Note", o, text);
    }
    // Every line any log of this test wrote: the service's and each device's.
    std::vector<std::string> AllLogLines() const {
        std::vector<std::string> lines;
        for (const LogEntry& e : serviceLog().Entries()) lines.push_back(e.text);
        for (const auto& m : members) {
            for (const LogEntry& e : m->harness->log().Entries()) lines.push_back(e.text);
        }
        return lines;
    }
    const LogCapture& serviceLog() const { return *serviceCapture; }
    void SetUp() override {
        NetFixture::SetUp();
        // Built from the network's log, hence after the base SetUp. TearDown goes the other way
        // round and drops the capture before the base winds up.
        serviceCapture = std::make_unique<LogCapture>(network->log());
    }
    void TearDown() override {
        serviceCapture.reset();
        NetFixture::TearDown();
    }

    Member* a = nullptr;
    Member* b = nullptr;
    Member* c = nullptr;
    std::map<Member*, std::vector<std::string>> journals;
    std::map<Member*, NetworkView*> views;
    std::unique_ptr<LogCapture> serviceCapture;
};

// The token as a log line could show it: its bytes as they are, or written out in hex.
std::vector<std::string> Spellings(const wire::RejoinToken& token) {
    std::string raw(token.begin(), token.end());
    std::string lower, upper;
    // Each byte gives two digits, high half first: 0xF3 becomes "f3" and "F3". Both halves lie in
    // 0 to 15, so they index the digit tables directly.
    for (uint8_t byte : token) {
        static constexpr char L[] = "0123456789abcdef";
        static constexpr char U[] = "0123456789ABCDEF";
        lower += {L[byte >> 4], L[byte & 15]};
        upper += {U[byte >> 4], U[byte & 15]};
    }
    return {raw, lower, upper, wire::Printable(raw)};
}

// Looks for the text anywhere inside a line, so a token in the middle of a longer message is found
// too.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

TEST_F(RejoinTest, AMemberCutForEightSecondsTakesItsSeatBackAndTheMasterBringsItUpToDate) {
    ThreeInARoom();
    // Copied before the cut, because taking the seat back replaces the token the service holds for
    // it; the end of the test compares the two.
    const wire::RejoinToken firstToken = service().FindRoom("r")->Find(2)->token;
    network->Cut(b->device());
    ASSERT_TRUE(PumpUntil([&] { return b->recorder.Has("interrupted"); }, 3.0));
    EXPECT_TRUE(b->client->IsRejoining());
    // While it is rejoining, the client still counts as in the room and keeps its full player
    // list; only the connection is reported as gone.
    EXPECT_TRUE(b->client->InRoom());
    EXPECT_FALSE(b->client->IsConnected());
    EXPECT_EQ(b->client->PlayerList().size(), 3u);
    // Calls made during the gap are refused, not queued for later. Two refusals in a row give one
    // log line, as the count below checks.
    EXPECT_FALSE(Note(b, "lost", Target::Others));
    EXPECT_FALSE(Note(b, "lost again", Target::Others));
    EXPECT_EQ(b->harness->log().Count("Calls are not sent while"), 1);
    EXPECT_EQ(b->harness->log().Count("Connection to the room service lost; rejoining room \"r\""),
              1);

    // These seconds come on top of the time b took to notice the cut, and the sum must stay within
    // the grace for the seat to be there still.
    PumpFor(7);
    network->Restore(b->device());
    ASSERT_TRUE(PumpUntil([&] { return b->recorder.Has("rejoined"); }, 3.0));
    EXPECT_FALSE(b->client->IsRejoining());
    EXPECT_TRUE(b->client->IsConnected());
    EXPECT_EQ(b->client->LocalPlayer().actorNumber, 2);
    EXPECT_TRUE(b->harness->LogContains("Rejoined room \"r\""));
    ASSERT_TRUE(PumpUntil([&] { return a->recorder.Has("returned 2"); }));
    EXPECT_FALSE(c->recorder.Has("returned 2"));  // the master's business only

    // What c and the master send before the master's picture reaches b waits for it, in the
    // order sent; afterwards all is live.
    EXPECT_TRUE(Note(c, "from c", Target::Others));
    EXPECT_TRUE(Note(a, "master to all", Target::Others));
    // Long enough for both notes to arrive if they were delivered at once, so the empty journal
    // below shows that they are being held back.
    PumpFor(0.2);
    EXPECT_TRUE(journals[b].empty());
    // The master's call addressed to actor 2 is what ends the waiting. It is sent last but comes
    // first in b's journal, ahead of the two held notes.
    EXPECT_TRUE(Note(a, "picture", Target::Member, 2));
    EXPECT_TRUE(Note(b, "b is back", Target::Others));
    // c ends with two notes, not three, because Target::Others leaves out the sender and "picture"
    // went to b alone.
    ASSERT_TRUE(PumpUntil([&] { return journals[b].size() == 3 && journals[c].size() == 2; }));
    EXPECT_EQ(journals[b], (std::vector<std::string>{"picture", "from c", "master to all"}));
    EXPECT_EQ(journals[c], (std::vector<std::string>{"master to all", "b is back"}));

    for (Member* m : {a, b, c}) {
        EXPECT_FALSE(m->recorder.Has("gone 2")) << m->client->nickName();
        EXPECT_FALSE(m->recorder.Has("left")) << m->client->nickName();
        EXPECT_FALSE(m->recorder.Has("disconnected connection lost")) << m->client->nickName();
    }
    const wire::RejoinToken secondToken = service().FindRoom("r")->Find(2)->token;
    EXPECT_NE(secondToken, firstToken);
    const std::vector<std::string> lines = AllLogLines();
    // Looks for both tokens in four spellings each, through the service's log and those of all
    // devices.
    for (const wire::RejoinToken& t : {firstToken, secondToken}) {
        for (const std::string& spelling : Spellings(t)) EXPECT_FALSE(Contains(lines, spelling));
    }
}

TEST_F(RejoinTest, AMemberCutForLongerThanTheGraceIsGoneForEveryoneAndToldSo) {
    ThreeInARoom();
    network->Cut(b->device());
    ASSERT_TRUE(PumpUntil([&] { return b->recorder.Has("interrupted"); }, 3.0));
    // The master's role would have moved at once; b is not master, so nothing shows yet.
    PumpFor(18);
    // 18 seconds after b noticed the cut its seat is still held. The waits below allow 4 more for
    // the others to see it go, which brackets the grace.
    EXPECT_FALSE(a->recorder.Has("gone 2"));
    EXPECT_FALSE(b->recorder.Has("left"));
    EXPECT_TRUE(b->client->InRoom());
    ASSERT_TRUE(
        PumpUntil([&] { return a->recorder.Has("gone 2") && c->recorder.Has("gone 2"); }, 4.0));
    ASSERT_TRUE(PumpUntil([&] { return b->recorder.Has("disconnected connection lost"); }, 4.0));
    // Position of an event in b's record. A missing event gives the record's size, so the
    // comparison below also fails if "left" was not recorded.
    auto at = [&](const std::string& e) {
        return std::find(b->recorder.events.begin(), b->recorder.events.end(), e) -
               b->recorder.events.begin();
    };
    EXPECT_LT(at("left"), at("disconnected connection lost"));
    EXPECT_FALSE(b->recorder.Has("rejoined"));
    EXPECT_FALSE(b->client->InRoom());
    EXPECT_FALSE(b->client->IsRejoining());
    EXPECT_EQ(b->harness->log().Count("Could not rejoin room \"r\""), 1);
    // Once b has given up, a working link alone does not bring it back: the room stays at two
    // members.
    network->Restore(b->device());
    PumpFor(3);
    EXPECT_EQ(service().FindRoom("r")->members().size(), 2u);
}

TEST_F(RejoinTest, AMasterThatDropsHandsItsRoleOverAtOnceAndComesBackAsAMember) {
    ThreeInARoom();
    network->Cut(a->device());
    ASSERT_TRUE(PumpUntil([&] { return b->recorder.Has("master 2"); }, 3.0));
    // Losing the role and losing the seat are separate: b is master already while a's seat is
    // still held.
    EXPECT_FALSE(b->recorder.Has("gone 1"));
    EXPECT_TRUE(b->client->IsMasterClient());
    PumpFor(2);
    network->Restore(a->device());
    ASSERT_TRUE(PumpUntil([&] { return a->recorder.Has("rejoined"); }, 3.0));
    EXPECT_TRUE(a->recorder.Has("master 2"));  // told after it is back
    EXPECT_FALSE(a->client->IsMasterClient());
    EXPECT_TRUE(PumpUntil([&] { return b->recorder.Has("returned 1"); }));
}

TEST_F(RejoinTest, WithRejoiningOffALostConnectionLeavesTheRoomAsBefore) {
    a = &AddMember("a");
    {
        Device::Scope s(a->device());
        // Settings are handed over on connecting, so the member has to disconnect before it can
        // connect again with rejoining switched off.
        a->client->Disconnect();
    }
    ASSERT_TRUE(PumpUntil([&] { return a->client->IsDisconnected(); }));
    NetworkSettings settings = Settings();
    settings.rejoin = false;
    {
        Device::Scope s(a->device());
        ASSERT_TRUE(a->client->ConnectUsingSettings(settings));
    }
    ASSERT_TRUE(PumpUntil([&] { return a->client->IsConnected(); }));
    Enter(*a, "r2");
    // Drops what joining and the earlier disconnect recorded, so the checks below see only what
    // the cut causes.
    a->recorder.events.clear();
    network->Cut(a->device());
    ASSERT_TRUE(PumpUntil([&] { return a->recorder.Has("disconnected connection lost"); }, 3.0));
    EXPECT_TRUE(a->recorder.Has("left"));
    EXPECT_FALSE(a->recorder.Has("interrupted"));
}
