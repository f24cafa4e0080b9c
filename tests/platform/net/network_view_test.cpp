/*
 * Runs the remote calls of NetworkView between several members of one room and checks who receives
 * them, in what order and with which arguments. Each member's view has handlers that write a line
 * into that member's journal, so a test sends calls, pumps until the journals have the expected
 * length and then compares whole journals. Members must be in the room before they call, because a
 * call outside a room is refused. The expected text depends on actor numbers, which follow the
 * order in which members enter.
 */
#include "platform/net/network_view.h"

#include <algorithm>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/net/net_fixture.h"

using namespace platform;
using namespace platform::net;
using nettest::Member;

namespace {

// Sent as a call argument to show that an enumeration travels as its number: YELLOW arrives as 3.
enum class Colour : int32_t { BLUE = 0, GREEN = 1, RED = 2, YELLOW = 3 };

class NetworkViewTest : public nettest::NetFixture {
  protected:
    // Gives a member a view (number 1) whose "Note" handler writes text@sender (M: the sender
    // was master) into the member's journal.
    NetworkView* AddView(Member& m) {
        Device::Scope s(m.device());
        GameObject* o = m.device().CreateObject("Net");
        auto* v = o->AddComponent<NetworkView>();
        // The same number on every member's device is what pairs the views; a call for a number
        // the receiver has no view for is dropped there.
        v->viewID = 1;
        // The handlers keep this reference. Entries of a std::map stay where they are when others
        // are added, so a later member's journal does not invalidate it.
        std::vector<std::string>& journal = journals[&m];
        v->Register("Note", [&journal](const CallInfo& info, const std::string& text) {
            journal.push_back(text + "@" + std::to_string(info.sender.actorNumber) +
                              (info.senderWasMaster ? "M" : ""));
        });
        v->Register("Clock", [&journal](float fill) {
            // Cuts the text to three characters without rounding: 60/60 gives "1.000000" and so
            // "clock 1.0", while 1/60 gives "0.016667" and so "clock 0.0".
            journal.push_back("clock " + std::to_string(fill).substr(0, 3));
        });
        views[&m] = v;
        return v;
    }
    // Three members in one room, each with a view; a is the master.
    void ThreeInARoom() {
        a = &AddMember("a");
        b = &AddMember("b");
        c = &AddMember("c");
        // The order matters: a enters first and becomes actor 1 and master, b becomes actor 2.
        // Expected lines such as "all@1M" and "master@2" rest on this.
        for (Member* m : {a, b, c}) {
            Enter(*m, "r");
            AddView(*m);
        }
        ASSERT_TRUE(PumpUntil([&] {
            return a->client->PlayerList().size() == 3 && c->client->PlayerList().size() == 3;
        }));
    }
    // Expects the call to be accepted, so it suits only a member that is in a room; the refused
    // call in the last test uses Call directly.
    template <class... A>
    void Send(Member* m, const std::string& name, const CallOptions& o, const A&... args) {
        Device::Scope s(m->device());
        EXPECT_TRUE(views[m]->Call(name, o, args...));
    }
    // Creates an empty journal for a member that has received nothing yet, so waiting on its size
    // works from the start.
    std::vector<std::string>& J(Member* m) { return journals[m]; }

    Member* a = nullptr;
    Member* b = nullptr;
    Member* c = nullptr;
    std::map<Member*, std::vector<std::string>> journals;
    std::map<Member*, NetworkView*> views;
};

CallOptions To(Target t, bool viaServer = false, Buffering buffering = Buffering::None) {
    CallOptions o;
    o.target = t;
    o.viaServer = viaServer;
    o.buffering = buffering;
    return o;
}

}  // namespace

TEST_F(NetworkViewTest, EveryTargetReachesExactlyItsMembers) {
    ThreeInARoom();
    using V = std::vector<std::string>;

    Send(a, "Note", To(Target::All), std::string("all"));
    EXPECT_EQ(J(a), V{"all@1M"});  // a direct call to all runs on the sender at once
    Send(a, "Note", To(Target::Others), std::string("others"));
    Send(b, "Note", To(Target::Master), std::string("master"));
    {
        Device::Scope s(b->device());
        views[b]->CallTo("Note", c->client->LocalPlayer(), std::string("one"));
    }
    Send(a, "Note", To(Target::Master), std::string("self"));  // the master calling the master
    // No pump has run since these calls, so both lines come from handlers run inside Call itself.
    // "others" is absent because that target leaves out the sender.
    EXPECT_EQ(J(a), (V{"all@1M", "self@1M"}));

    ASSERT_TRUE(PumpUntil([&] { return J(c).size() == 3 && J(a).size() == 3; }));
    // PumpUntil stops as soon as the counts are reached. Pumping a little longer lets a surplus
    // copy arrive, which the exact comparisons below would then catch.
    PumpFor(0.1);
    EXPECT_EQ(J(a), (V{"all@1M", "self@1M", "master@2"}));
    EXPECT_EQ(J(b), (V{"all@1M", "others@1M"}));
    // Calls of one sender keep their order; those of two senders may cross on the way.
    EXPECT_THAT(J(c), ::testing::UnorderedElementsAre("all@1M", "others@1M", "one@2"));
    EXPECT_LT(std::find(J(c).begin(), J(c).end(), "all@1M"),
              std::find(J(c).begin(), J(c).end(), "others@1M"));
}

TEST_F(NetworkViewTest, ViaServerCallsReachEveryoneIncludingTheSenderInOneServerOrder) {
    ThreeInARoom();
    for (int i = 0; i < 10; ++i) {
        Send(a, "Note", To(Target::All, true), "a" + std::to_string(i));
        // Checked in the first round only: once Pump has run, the server's copies may already be
        // back.
        if (i == 0) {
            EXPECT_TRUE(J(a).empty());  // the sender waits for the server's copy
        }
        Send(b, "Note", To(Target::All, true), "b" + std::to_string(i));
        Pump();
    }
    // Twenty is ten calls from each of two senders, with the senders' own copies included.
    ASSERT_TRUE(
        PumpUntil([&] { return J(a).size() == 20 && J(b).size() == 20 && J(c).size() == 20; }));
    // How the two senders' calls interleave is not fixed, so the journals are compared with each
    // other and not with a fixed list.
    EXPECT_EQ(J(a), J(b));
    EXPECT_EQ(J(a), J(c));
    // Each sender's own calls keep the order it sent them in.
    int nextA = 0, nextB = 0;
    // One journal is enough here, as all three have just been found equal.
    for (const std::string& line : J(c)) {
        if (line[0] == 'a') {
            EXPECT_EQ(line, "a" + std::to_string(nextA++) + "@1M");
        } else {
            EXPECT_EQ(line, "b" + std::to_string(nextB++) + "@2");
        }
    }
}

TEST_F(NetworkViewTest, TheServerStampsTheSenderAndWhetherItWasMasterWhenItSent) {
    ThreeInARoom();
    Send(b, "Note", To(Target::Others), std::string("before"));
    ASSERT_TRUE(PumpUntil([&] { return J(c).size() == 1; }));
    {
        Device::Scope s(a->device());
        a->client->SetMasterClient(b->client->LocalPlayer());
    }
    // Waits for both b and c to know of the new master, so that the next call is clearly sent
    // after the change.
    ASSERT_TRUE(
        PumpUntil([&] { return b->client->IsMasterClient() && c->recorder.Has("master 2"); }));
    Send(b, "Note", To(Target::Others), std::string("after"));
    ASSERT_TRUE(PumpUntil([&] { return J(c).size() == 2; }));
    // The sender is actor 2 both times; only the master mark differs.
    EXPECT_EQ(J(c), (std::vector<std::string>{"before@2", "after@2M"}));
    EXPECT_EQ(J(a), J(c));
}

TEST_F(NetworkViewTest, ALateJoinerGetsTheBufferedCallsInOrderBeforeLiveOnesAndOnlyTheLatestValue) {
    a = &AddMember("a");
    b = &AddMember("b");
    for (Member* m : {a, b}) {
        Enter(*m, "r");
        AddView(*m);
    }
    ASSERT_TRUE(PumpUntil([&] { return a->client->PlayerList().size() == 2; }));
    Send(a, "Note", To(Target::All, false, Buffering::Buffered), std::string("1"));
    Send(a, "Note", To(Target::All, true, Buffering::Buffered), std::string("2"));
    for (int i = 1; i <= 30; ++i)
        Send(a, "Clock", To(Target::Others, false, Buffering::Latest), i / 60.0f);
    // Thirty-two is the two notes and thirty clock calls. Live members get each latest-value call;
    // only the stored copy is replaced.
    ASSERT_TRUE(PumpUntil([&] { return J(b).size() == 32; }));
    // Another sender's call made between two copies of the clock: the room's order is the
    // server's, and the newest clock copy takes the place of the last.
    Send(b, "Note", To(Target::Others, false, Buffering::Buffered), std::string("3"));
    // a holds its own "1" and "2", and its clock calls skip it, so the third line is b's "3". Its
    // arrival shows that the server has placed "3" before the clock calls that follow.
    ASSERT_TRUE(PumpUntil([&] { return J(a).size() == 3; }));
    for (int i = 31; i <= 60; ++i)
        Send(a, "Clock", To(Target::Others, false, Buffering::Latest), i / 60.0f);
    Send(a, "Note", To(Target::All), std::string("not kept"));
    // Sixty-three is the 32 from before, thirty more clock calls and "not kept"; b's own "3" went
    // to others only.
    ASSERT_TRUE(PumpUntil([&] { return J(b).size() == 63; }));
    // Sixty latest-value calls leave one copy in the room.
    EXPECT_EQ(service().FindRoom("r")->buffered().size(), 4u);

    c = &AddMember("c");
    // Made before entering, unlike for a and b, so that view 1 and its handlers exist when the
    // buffered calls arrive.
    AddView(*c);
    Enter(*c, "r");
    Send(a, "Note", To(Target::All), std::string("live"));
    ASSERT_TRUE(PumpUntil([&] { return J(c).size() == 5; }));
    // The clock stands after "3@2" because its surviving copy, 60/60, was sent after that note.
    // "not kept" was sent without buffering and so is missing.
    EXPECT_EQ(J(c), (std::vector<std::string>{"1@1M", "2@1M", "3@2", "clock 1.0", "live@1M"}));
}

TEST_F(NetworkViewTest, TypedArgumentsArriveAsSentAndMisfitsAreLoggedAndDropped) {
    a = &AddMember("a");
    b = &AddMember("b");
    Enter(*a, "r");
    Enter(*b, "r");
    AddView(*a);
    NetworkView* vb = AddView(*b);
    std::string got;
    {
        Device::Scope s(b->device());
        vb->Register("Typed", [&](int32_t i, float f, bool flag, std::string text,
                                  wire::Bytes bytes, uint8_t small, Colour colour, RoomMember who) {
            // The member is written as number and name without a space, so actor 1 called "a" ends
            // the line as "1a".
            got = std::to_string(i) + " " + std::to_string(f).substr(0, 4) + " " +
                  (flag ? "T" : "F") + " " + text + " " + std::to_string(bytes.size()) + " " +
                  std::to_string(small) + " " + std::to_string(static_cast<int>(colour)) + " " +
                  std::to_string(who.actorNumber) + who.nickName;
        });
    }
    RoomMember me;
    {
        Device::Scope s(a->device());
        me = a->client->LocalPlayer();
    }
    Send(a, "Typed", To(Target::Others), -7, 2.5f, true, std::string("héllo"), wire::Bytes{1, 2, 3},
         uint8_t{200}, Colour::YELLOW, me);
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "-7 2.50 T héllo 3 200 3 1a");

    // Wrong types, a wrong count, an unknown name and an unknown view: logged, never run.
    got.clear();
    // Text stands where the handler takes an int.
    Send(a, "Typed", To(Target::Others), std::string("seven"), 2.5f, true, std::string(""),
         wire::Bytes{}, uint8_t{1}, Colour::RED, me);
    // One argument for a handler of eight.
    Send(a, "Typed", To(Target::Others), 1);
    // The plain 300 is an int, and the handler takes a byte in that place.
    Send(a, "Typed", To(Target::Others), 1, 2.5f, true, std::string(""), wire::Bytes{}, 300,
         Colour::RED, me);
    Send(a, "Nobody", To(Target::Others), 1);
    // Four is the three calls that do not fit "Typed" plus the one for "Nobody".
    ASSERT_TRUE(PumpUntil([&] { return b->harness->log().Count("dropped") == 4; }));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(b->harness->log().Count(
                  "does not fit (int, float, bool, text, bytes, byte, enumeration, member)"),
              3);
    EXPECT_TRUE(b->harness->LogContains("'Nobody' from actor 1 on view 1 has no handler"));
    {
        Device::Scope s(a->device());
        // Changes the number on a's side only, so b still has view 1 and finds no view 9.
        views[a]->viewID = 9;
    }
    Send(a, "Note", To(Target::Others), std::string("x"));
    EXPECT_TRUE(PumpUntil(
        [&] { return b->harness->LogContains("for view 9, which does not exist here"); }));
    // Outside a room nothing is sent.
    {
        Device::Scope s(a->device());
        a->client->LeaveRoom();
        // Refused at once, with no pump between leaving and calling.
        EXPECT_FALSE(views[a]->Call("Note", Target::All, std::string("x")));
    }
}
